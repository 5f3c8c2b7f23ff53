/*
 * Reports the background mode's two switches next to what is found on the machine, so that a
 * switch which is on while its entry is missing can be seen.
 */
#include "diagnostics/background_findings.hpp"

#include "desktop_entries/background_entries.hpp"
#include "state/single_instance.hpp"

#include <filesystem>

namespace tintorel::app {
namespace {

namespace bj = boost::json;

Result<EntryPlace> launcher_entry() {
  const auto file = themed_launcher_file();
  if (!file) return std::unexpected(file.error());
  return file_entry_place(*file);
}

// A failed lookup still yields an object, with `exists` false and the reason in `error`, so one
// entry that cannot be looked up does not cost the other findings.
bj::object entry_object(const Result<EntryPlace>& entry) {
  if (!entry) return {{"path", nullptr}, {"exists", false}, {"error", entry.error()}};
  return {{"path", entry->place}, {"exists", entry->present}};
}

}  // namespace

bj::object background_findings(const AppPaths& paths, const AppSettings& settings) {
  return {{"keepThemedWhenClosed", settings.keep_themed_when_closed},
          {"loginEntry", entry_object(agent_autostart_entry())},
          {"agentRunning", instance_running(paths, InstanceRole::agent)},
          {"startCodexThemed", settings.start_codex_themed},
          {"launcher", entry_object(launcher_entry())}};
}

}  // namespace tintorel::app
