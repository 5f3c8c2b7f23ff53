#include "desktop_entries/desktop_entry.hpp"

#include "platform/atomic_write.hpp"

#include <fmt/format.h>

namespace tintorel::app {
namespace {

// One word of Exec: in double quotes, with ", `, $ and \ escaped by a backslash and %
// doubled; then the backslashes doubled again, as the file's string values escape them.
std::string exec_word(const std::string& word) {
  std::string quoted = "\"";
  for (char c : word) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string escaped;
  for (char c : quoted) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// A string value on one line: line breaks become \n, backslashes are doubled.
std::string one_line(const std::string& text) {
  std::string value;
  for (char c : text) {
    if (c == '\\') value += "\\\\";
    else if (c == '\n') value += "\\n";
    else if (c != '\r') value += c;
  }
  return value;
}

}  // namespace

std::string desktop_entry_text(const DesktopEntry& entry) {
  std::string exec = exec_word(entry.program.string());
  for (const std::string& argument : entry.arguments) exec += " " + exec_word(argument);
  return fmt::format("[Desktop Entry]\nType=Application\nVersion=1.5\nName={}\nComment={}\nExec={}\nTerminal=false\n{}",
                     one_line(entry.name), one_line(entry.comment), exec, entry.in_menus ? "" : "NoDisplay=true\n");
}

Result<void> write_desktop_entry(const std::filesystem::path& file, const DesktopEntry& entry) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return std::unexpected(fmt::format("write {}: {}", file.string(), error.message()));
  if (auto written = platform::write_atomically(file, desktop_entry_text(entry)); !written) {
    return std::unexpected(fmt::format("write {}: {}", file.string(), written.error()));
  }
  return {};
}

Result<void> remove_desktop_entry(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::remove(file, error);
  if (error) return std::unexpected(fmt::format("remove {}: {}", file.string(), error.message()));
  return {};
}

}  // namespace tintorel::app
