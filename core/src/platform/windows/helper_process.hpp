#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::platform::windows {

struct HelperRun {
  unsigned long exit_code = 0;
  std::string output;  // standard output as the helper wrote it
};

// How long a helper may run unless its caller says otherwise: tasklist, taskkill and
// where.exe answer in tens of milliseconds, a cold start on a busy machine takes a few
// hundred; past two seconds one is taken as hanging, and a hanging helper counts as
// nothing found rather than holding up the command that asked.
inline constexpr std::chrono::milliseconds default_helper_time_limit{2'000};

// Runs a system helper (tasklist, taskkill, powershell, where.exe) found through the
// search path, without a console window (CREATE_NO_WINDOW), captures its standard
// output and waits for it. The helper inherits only its own standard handles. nullopt
// when it cannot be found or started, or when it has not ended and closed its output
// within `time_limit`; it is then terminated.
std::optional<HelperRun> run_helper(std::wstring_view name, const std::vector<std::wstring>& arguments,
                                    std::chrono::milliseconds time_limit = default_helper_time_limit);

}  // namespace tintorel::platform::windows
