/*
 * Turns the report object into indented plain text. report_text calls one function per section in
 * a fixed order, and each appends to the same string, so the order of the calls is the order on
 * the page. The home folder is shortened once at the end, which is why the sections write whole
 * paths. Members that must be there are read with at() and the as_ calls, which throw on a missing
 * key or another type; member_text is the lenient way and gives an empty string instead.
 */
#include "diagnostics/report_text.hpp"

#include "diagnostics/home_shortened.hpp"
#include "json/fields.hpp"

#include <boost/json/serialize.hpp>
#include <fmt/format.h>

namespace tintorel::app {
namespace {

namespace bj = boost::json;

// Throws when the key is missing or holds something other than an object, null included. The
// reference points into the report, which must outlive it.
const bj::object& object_at(const bj::object& object, std::string_view key) { return object.at(key).as_object(); }

// A member as it reads in a sentence: a string without quotes, null as "", others as JSON.
std::string member_text(const bj::object& object, std::string_view key) {
  const bj::value* member = object.if_contains(key);
  if (member == nullptr || member->is_null()) return {};
  // Strings are taken out before serialize, which would put quotes around them; a number such as
  // 9335 reads the same either way.
  if (member->is_string()) return std::string(member->get_string());
  return bj::serialize(*member);
}

std::string yes_or_no(bool value) { return value ? "yes" : "no"; }

void codex_lines(std::string& out, const bj::object& codex) {
  out += "Codex\n";
  // A null executable is the sign that Codex was not found, and only then is "problem" printed.
  if (codex.at("executable").is_null()) {
    out += fmt::format("  not found: {}\n", member_text(codex, "problem"));
  } else {
    out += fmt::format("  found: {} (by {})\n", member_text(codex, "executable"), member_text(codex, "foundBy"));
  }
  out += fmt::format("  running: {}\n", yes_or_no(json::is_true(codex, "running")));
  const bj::object& devtools = object_at(codex, "devtools");
  // The answer decides which member explains it: the browser's name when there is one, the error
  // otherwise.
  if (json::is_true(devtools, "answers")) {
    out += fmt::format("  DevTools on port {}: answers ({})\n", member_text(codex, "port"), member_text(devtools, "browser"));
  } else {
    out += fmt::format("  DevTools on port {}: no answer ({})\n", member_text(codex, "port"), member_text(devtools, "error"));
  }
}

void applied_lines(std::string& out, const bj::value& applied) {
  if (applied.is_null()) {
    out += "\nApplied theme: none\n";
    return;
  }
  const bj::object& theme = applied.as_object();
  // Checked before the name and version are used, so a theme that could not be loaded is named by
  // its id and the reason alone.
  if (!theme.at("error").is_null()) {
    out += fmt::format("\nApplied theme: {} (cannot be loaded: {})\n", member_text(theme, "id"), member_text(theme, "error"));
    return;
  }
  out += fmt::format("\nApplied theme: {} ({}@{})\n", member_text(theme, "displayName"), member_text(theme, "id"),
                     member_text(theme, "version"));
}

std::string theme_line(const bj::object& theme) {
  // Without a theme the id and version are null and would read as a bare "@", so this returns
  // first. A present one with id sunset and version 3 reads "sunset@3, verified" when the check
  // passes.
  if (!json::is_true(theme, "present")) return "not in the page";
  const std::string key = fmt::format("{}@{}", member_text(theme, "id"), member_text(theme, "version"));
  return fmt::format("{}, {}", key, json::is_true(theme, "verified") ? "verified" : "not the applied theme or incomplete");
}

// Joins two separate facts: whether this process holds the early scripts for the page, and which
// one ran in the document now shown. Neither follows from the other, so all four combinations can
// be printed.
std::string early_line(const bj::object& early) {
  std::string line = json::is_true(early, "heldByThisProcess")
                         ? "held by this process"
                         : "not held by this process (the window holds them while it is open; a command-line "
                           "run holds none)";
  const std::string ran = member_text(early, "ranInDocument");
  return line + (ran.empty() ? "; none ran in this document" : fmt::format("; the one of {} ran in this document", ran));
}

void selector_lines(std::string& out, const bj::value& selectors) {
  // Null when no theme was expected or the selectors could not be counted; the page then has no
  // selector line at all, rather than "0 of 0".
  if (selectors.is_null()) return;
  const bj::object& counts = selectors.as_object();
  out += fmt::format("    selectors: {} of {} match\n", member_text(counts, "matched"), member_text(counts, "total"));
  for (const bj::value& text : counts.at("unmatched").as_array()) {
    out += fmt::format("      matches nothing: {}\n", std::string_view(text.as_string()));
  }
}

void page_lines(std::string& out, const bj::object& report) {
  const bj::array& pages = report.at("pages").as_array();
  // The error of the listing is shown only here, as the reason why there are no pages.
  if (pages.empty()) {
    out += fmt::format("\nPages: none ({})\n", member_text(report, "pagesError"));
    return;
  }
  out += fmt::format("\nPages ({})\n", pages.size());
  for (const bj::value& item : pages) {
    const bj::object& page = item.as_object();
    out += fmt::format("  {} - {}\n", member_text(page, "title"), member_text(page, "url"));
    out += fmt::format("    theme: {}\n", theme_line(object_at(page, "theme")));
    out += fmt::format("    early script: {}\n", early_line(object_at(page, "earlyScript")));
    const std::string view = member_text(page, "view");
    // An empty view stands for null, which the entry also keeps when the page state could not be
    // read.
    out += fmt::format("    view: {}\n", view.empty() ? "not known without the theme's overlay" : view);
    selector_lines(out, page.at("selectors"));
    // Comes last because it tells where the look stopped: the lines above hold what was learnt
    // before, and starting values for the rest.
    if (!page.at("error").is_null()) out += fmt::format("    could not look further: {}\n", member_text(page, "error"));
  }
}

// Gives one of these forms: "unknown (reason)" without a path, "/x (exists)" or "/x (missing)",
// and "/x (exists, cannot be read: reason)" when the entry has an error. The null path must be
// tested first, as its error tells why the path is unknown and not why a read failed.
std::string place_text(const bj::object& file) {
  if (file.at("path").is_null()) return fmt::format("unknown ({})", member_text(file, "error"));
  std::string line = fmt::format("{} ({}", member_text(file, "path"), json::is_true(file, "exists") ? "exists" : "missing");
  // In file entries the key is there only after a failure, so its presence is the test; page
  // entries always have the key and use null for no error.
  if (file.contains("error")) line += fmt::format(", cannot be read: {}", member_text(file, "error"));
  return line + ")";
}

void file_lines(std::string& out, const bj::object& files) {
  out += "\nFiles\n";
  const bj::object& settings = object_at(files, "settings");
  out += fmt::format("  settings: {}\n", place_text(settings));
  // A missing file is also not valid, so without this test it would be called "not valid settings"
  // on top of "missing".
  if (json::is_true(settings, "exists")) {
    const std::string applied = member_text(settings, "appliedThemeId");
    out += json::is_true(settings, "valid") ? fmt::format("    port {}, applied theme {}\n", member_text(settings, "cdpPort"),
                                                 applied.empty() ? "none" : applied)
                                   : "    not valid settings: the program uses its defaults\n";
  }
  const bj::object& config = object_at(files, "codexConfig");
  out += fmt::format("  Codex config: {}\n", place_text(config));
  // if_object gives a null pointer for the null of an unread config, and the settings are then
  // left out instead of being listed as not set.
  if (const bj::object* appearance = config.at("appearance").if_object()) {
    for (const auto& [key, line] : *appearance) {
      out += line.is_null() ? fmt::format("    {}: not set\n", std::string_view(key))
                            : fmt::format("    {}\n", std::string_view(line.as_string()));
    }
  }
  out += fmt::format("  backup: {}\n", place_text(object_at(files, "backup")));
  const bj::object& library = object_at(files, "library");
  out += fmt::format("  library: {}, {} package file(s)\n", place_text(library), member_text(library, "packages"));
}

// Puts each choice above the things that carry it out, one step further in: the login entry and
// the agent under the first, the menu entry under the second. A choice that is on while its entry
// is missing can be seen at once.
void background_lines(std::string& out, const bj::object& background) {
  out += "\nBackground mode\n";
  out += fmt::format("  keep Codex themed when the window is closed: {}\n",
                     yes_or_no(json::is_true(background, "keepThemedWhenClosed")));
  out += fmt::format("    login entry: {}\n", place_text(object_at(background, "loginEntry")));
  out += fmt::format("    agent: {}\n", json::is_true(background, "agentRunning") ? "running" : "not running");
  out += fmt::format("  start Codex themed: {}\n", yes_or_no(json::is_true(background, "startCodexThemed")));
  out += fmt::format("    menu entry: {}\n", place_text(object_at(background, "launcher")));
}

void log_lines(std::string& out, const bj::object& log) {
  const std::string path = member_text(log, "path");
  out += fmt::format("\nLast errors and warnings ({})\n", path.empty() ? "no log file" : path);
  // Does not end the section: the list below is still printed, or "none" when it is empty.
  if (!log.at("error").is_null()) out += fmt::format("  cannot be read: {}\n", member_text(log, "error"));
  const bj::array& problems = log.at("problems").as_array();
  if (problems.empty()) out += "  none\n";
  for (const bj::value& line : problems) out += fmt::format("  {}\n", std::string_view(line.as_string()));
}

}  // namespace

std::string report_text(const bj::object& report, const std::optional<std::filesystem::path>& home) {
  std::string out;
  codex_lines(out, object_at(report, "codex"));
  applied_lines(out, report.at("appliedTheme"));
  page_lines(out, report);
  file_lines(out, object_at(report, "files"));
  background_lines(out, object_at(report, "background"));
  log_lines(out, object_at(report, "log"));
  // Working on the finished text also shortens paths inside error messages and log lines, not just
  // the path members. Without a known home the text stays as built.
  return home ? home_shortened(out, *home) : out;
}

}  // namespace tintorel::app
