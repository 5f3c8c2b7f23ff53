#include "platform/codex_processes.hpp"

#include "platform/windows/helper_process.hpp"
#include "platform/windows/wide_text.hpp"
#include "text/ascii.hpp"

#include <string>

namespace tintorel::platform {
namespace {

constexpr const wchar_t* image_names[] = {L"ChatGPT.exe", L"Codex.exe"};

// tasklist /FI "IMAGENAME eq {name}" /NH lists the process, or says none matched.
bool image_running(const wchar_t* name) {
  const auto run = windows::run_helper(L"tasklist", {L"/FI", std::wstring(L"IMAGENAME eq ") + name, L"/NH"});
  if (!run) return false;
  // The output as UTF-8 with invalid bytes replaced; only ASCII letters change case.
  const std::string listed = text::to_ascii_lowercase(windows::narrow(windows::widen(run->output)));
  return listed.find(text::to_ascii_lowercase(windows::narrow(name))) != std::string::npos;
}

}  // namespace

// Codex is known by its image names here; the rest of its identity is not needed.
bool codex_running(const CodexIdentity&) {
  for (const wchar_t* name : image_names) {
    if (image_running(name)) return true;
  }
  return false;
}

// Both always run; their outcome is not looked at.
void stop_codex(const CodexIdentity&) {
  for (const wchar_t* name : image_names) windows::run_helper(L"taskkill", {L"/IM", name, L"/F", L"/T"});
}

void kill_codex(const CodexIdentity&) {}

void record_launched_codex(int, const std::filesystem::path&) {}

}  // namespace tintorel::platform
