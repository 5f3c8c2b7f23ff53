/*
 * Lints one package or folder and prints findings and their summary on standard output. The result
 * of lint_theme() decides the path: an error becomes one error line and exit_failure, while a list
 * of findings, even an empty one, ends in exit_success. Logging is set up before the lint runs.
 */
#include "cli/lint_subcommand.hpp"

#include "cli/command_line_app.hpp"
#include "cli/printing.hpp"
#include "flows/lint_theme_flow.hpp"
#include "log/log.hpp"

#include <fmt/format.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <cstdlib>
#include <iostream>
#include <regex>

namespace tintorel::app {
namespace {

namespace fs = std::filesystem;
using authoring::LintFinding;

// "codex.css:4: the style ..." -> "codex.css:4: error: the style ...";
// "theme.json: missing ..." -> "theme.json: error: missing ..."
std::string error_line(const std::string& error) {
  // Group 1 is a name without spaces or colons plus its :number parts, group 3 the message.
  // "cannot read x: y" has a space before its first colon, so it does not match and gets "error: "
  // in front.
  static const std::regex located(R"(^([^\s:]+(:\d+)*): (.*)$)");
  std::smatch match;
  if (std::regex_match(error, match, located)) return fmt::format("{}: error: {}", match[1].str(), match[3].str());
  return "error: " + error;
}

std::string finding_line(const LintFinding& finding) {
  const std::string place = finding.line ? fmt::format("{}:{}", finding.file, *finding.line) : finding.file;
  const char* kind = finding.kind == LintFinding::Kind::warning ? "warning" : "note";
  return fmt::format("{}: {}: {}", place, kind, finding.message);
}

void quiet_logging() {
  // Unset and empty both mean "warn". The log goes to standard error, so it does not mix with
  // findings piped from standard output.
  const char* configured = std::getenv("TINTOREL_LOG");
  std::vector<std::string> problems;
  auto filter = log::Filter::parse(configured != nullptr && *configured != '\0' ? configured : "warn", problems);
  log::configure(std::move(filter), {std::make_shared<spdlog::sinks::stderr_sink_mt>()});
}

// Written to standard output in the form of the findings, unlike print_failure(), so that one
// stream carries the whole lint result.
int fail(const std::string& error) {
  std::cout << error_line(error) << "\n1 error\n";
  return exit_failure;
}

}  // namespace

int lint_subcommand(std::span<const std::string_view> words) {
  if (words.size() != 1 || words[0].starts_with('-')) return usage("lint PACKAGE|FOLDER");
  quiet_logging();
  const auto findings = lint_theme(std::filesystem::path(words[0]));
  if (!findings) return fail(findings.error());

  std::size_t warnings = 0;
  for (const LintFinding& finding : *findings) {
    std::cout << finding_line(finding) << '\n';
    // Notes are printed but not counted, so "no warnings" can follow a list of notes.
    if (finding.kind == LintFinding::Kind::warning) ++warnings;
  }
  std::cout << (warnings == 0 ? std::string("no warnings")
                              : fmt::format("{} warning{}", warnings, warnings == 1 ? "" : "s"))
            << '\n';
  return exit_success;
}

}  // namespace tintorel::app
