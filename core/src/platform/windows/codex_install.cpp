/*
 * Offers four ways to find the Codex app, each a label with a function that returns candidate
 * paths. Calling codex_lookups searches nothing yet: the work is done when a lookup's function is
 * run. The first builds paths from environment variables, the others start a helper program. A
 * helper that fails gives an empty list, the same as finding nothing.
 */
#include "platform/codex_install.hpp"

#include "platform/windows/helper_process.hpp"
#include "platform/windows/wide_text.hpp"

#include <cstdlib>
#include <string_view>

namespace tintorel::platform {
namespace {

using windows::output_lines;
using windows::run_helper;

// Joins each folder variable that is set with the path below it, nine paths when all three are
// set. None is tested for existence here. With LOCALAPPDATA as D:\Local the first is
// D:\Local\Programs\ChatGPT\ChatGPT.exe.
std::vector<std::filesystem::path> fixed_candidates() {
  struct Candidate {
    const wchar_t* variable;
    const wchar_t* below;
  };
  static constexpr Candidate candidates[] = {
      {L"LOCALAPPDATA", L"Programs\\ChatGPT\\ChatGPT.exe"},
      {L"LOCALAPPDATA", L"Programs\\Codex\\ChatGPT.exe"},
      {L"LOCALAPPDATA", L"Programs\\Codex\\Codex.exe"},
      {L"LOCALAPPDATA", L"Microsoft\\WindowsApps\\ChatGPT.exe"},
      {L"ProgramFiles", L"ChatGPT\\ChatGPT.exe"},
      {L"ProgramFiles", L"OpenAI\\ChatGPT\\ChatGPT.exe"},
      {L"ProgramFiles", L"Codex\\ChatGPT.exe"},
      {L"ProgramFiles(x86)", L"ChatGPT\\ChatGPT.exe"},
      {L"ProgramFiles(x86)", L"OpenAI\\ChatGPT\\ChatGPT.exe"},
  };
  std::vector<std::filesystem::path> paths;
  for (const auto& candidate : candidates) {
    if (const wchar_t* folder = ::_wgetenv(candidate.variable); folder != nullptr) {
      paths.push_back(std::filesystem::path(folder) / candidate.below);
    }
  }
  return paths;
}

// The installed app package, newest version first; its executable under app\ or at its root.
constexpr std::wstring_view package_query =
    L"$ErrorActionPreference = 'SilentlyContinue'; "
    L"$package = Get-AppxPackage -Name 'OpenAI.Codex' | Sort-Object -Property { [version]$_.Version } -Descending "
    L"| Select-Object -First 1; "
    L"if (-not $package) { $package = Get-AppxPackage | Where-Object { $_.Name -match 'OpenAI\\.(Codex|ChatGPT)' "
    L"-or $_.PackageFullName -match 'ChatGPT' } | Sort-Object -Property { [version]$_.Version } -Descending "
    L"| Select-Object -First 1 }; "
    L"if (-not $package) { exit 1 }; "
    L"$exe = Join-Path $package.InstallLocation 'app\\ChatGPT.exe'; "
    L"if (-not (Test-Path -LiteralPath $exe)) { $exe = Join-Path $package.InstallLocation 'ChatGPT.exe' }; "
    L"if (Test-Path -LiteralPath $exe) { Write-Output $exe; exit 0 }; "
    L"exit 1";

// Gives at most one path: the query prints the executable and exits with 0 only after Test-Path
// has found it, and otherwise exits with 1.
std::vector<std::filesystem::path> installed_package() {
  // A cold PowerShell start and the package query together can take most of the usual
  // helper time limit on a slow machine.
  const auto run = run_helper(L"powershell",
                              {L"-NoProfile", L"-NonInteractive", L"-ExecutionPolicy", L"Bypass", L"-Command",
                               std::wstring(package_query)},
                              std::chrono::seconds(30));
  if (!run || run->exit_code != 0) return {};
  const auto lines = output_lines(run->output);
  // front() below needs at least one line, which the exit code alone does not promise.
  if (lines.empty()) return {};
  return {std::filesystem::path(lines.front())};
}

// where.exe prints each match in the current folder and PATH on its own line, so several paths can
// come back, in its order. It exits with 1 when nothing matches.
std::vector<std::filesystem::path> where(const wchar_t* name) {
  const auto run = run_helper(L"where.exe", {name});
  if (!run || run->exit_code != 0) return {};
  std::vector<std::filesystem::path> paths;
  for (const auto& line : output_lines(run->output)) paths.emplace_back(line);
  return paths;
}

}  // namespace

std::vector<CodexLookup> codex_lookups() {
  return {{"a usual install place (Programs, Program Files)", fixed_candidates},
          {"the installed app package", installed_package},
          {"where.exe ChatGPT.exe", [] { return where(L"ChatGPT.exe"); }},
          {"where.exe Codex.exe", [] { return where(L"Codex.exe"); }}};
}

}  // namespace tintorel::platform
