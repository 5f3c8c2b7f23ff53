#pragma once

#include "result.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tintorel::launch {

// The environment variable naming a Codex executable to use before any other place.
inline constexpr std::string_view codex_exe_variable = "TINTOREL_CODEX_EXE";

inline constexpr std::string_view codex_not_found =
    "Codex/ChatGPT app not found. Install the OpenAI Codex (ChatGPT) desktop app from the Microsoft Store or "
    "desktop installer, then try again.";

// The Codex desktop app's executable and the rule that found it.
struct FoundCodex {
  std::filesystem::path executable;
  std::string rule;  // "TINTOREL_CODEX_EXE", "the search path (PATH)", …
};

// The Codex desktop app's executable: TINTOREL_CODEX_EXE when it names a launchable
// file, else the first launchable file the system's lookups suggest (fixed places, the
// installed package, the search path), else the not-found sentence. Blocking: it may
// run helper programs.
Result<FoundCodex> discover_codex_executable();

// The executable alone, as discover_codex_executable finds it.
Result<std::filesystem::path> find_codex_executable();

}  // namespace tintorel::launch
