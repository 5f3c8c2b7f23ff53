/*
 * Checks a theme and turns what it learns into LintFinding entries. Two of the entry points need
 * no page: one lists unknown manifest keys, the other measures the hero picture. The third,
 * page_findings, first injects the rendered theme into a page, then runs the lint script there
 * over the theme's sheets and decodes the JSON answers through schemas into LintAnswer. The add_
 * helpers append to one shared vector, which is sorted at the end. Only the "codex" sheet is run
 * against the home and thread views, because the selector, overlay, placement and picture checks
 * need a themed view.
 */
#include "authoring/theme_lint.hpp"

#include "cdp/session.hpp"
#include "inject/early_script_registry.hpp"
#include "inject/injection_engine.hpp"
#include "inject/page_scripts.hpp"
#include "inject/theme_payload.hpp"
#include "json/record.hpp"
#include "package/package_image.hpp"
#include "package/package_summary.hpp"
#include "package/theme_package.hpp"

#include <boost/json/serialize.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

namespace tintorel::authoring {
namespace {

namespace bj = boost::json;
using Kind = LintFinding::Kind;

// Thirty seconds, given in full to the injection and again to the lint session's connection, so it
// is not one budget for the whole run.
constexpr std::chrono::milliseconds page_timeout{30000};
// Counted in Base64 characters, not in bytes of the picture: Base64 spends 4 characters on 3
// bytes, so 3,500,000 characters hold about 2,625,000 bytes.
constexpr std::size_t preview_base64_limit = 3'500'000;

// For the target "codex" this gives "codex.css" in a folder and "targets.codex.css" in a package.
std::string sheet_name(const std::string& target, LintNaming naming) {
  return naming == LintNaming::folder ? target + ".css" : fmt::format("targets.{}.css", target);
}

// A folder finding uses the image's file name while a package finding uses its id, so the picture
// with id "hero" may be "images/hero.png" in one and is "assets.images.hero" in the other.
std::string picture_name(const std::string& id, const package::ImageAssetIn& image, LintNaming naming) {
  return naming == LintNaming::folder ? "images/" + image.filename : "assets.images." + id;
}

std::string unexpected_answer(std::string_view why) {
  return fmt::format("the Codex page gave an unexpected lint result: {}", why);
}

// The lint script's answer; an answer of another shape (a changed or broken page) is
// an error. Numbers are read whole, as the script rounds them.
struct ParseFinding {
  std::int64_t line = 0;
  std::string message;
};
struct SelectorAnswer {
  std::int64_t line = 0;
  std::string text;
  bool matched = false;
};
struct PictureAnswer {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t shown_width = 0;
  std::int64_t shown_height = 0;
};
// One struct serves both kinds of run. After a run on a sheet alone the view members stay empty,
// so a helper that reads them would simply find nothing to report.
struct LintAnswer {
  std::vector<ParseFinding> findings;
  std::int64_t declarations = 0;
  std::int64_t important = 0;
  std::vector<SelectorAnswer> selectors;
  std::vector<std::pair<std::string, bool>> overlay;  // views only, in the page's order
  std::map<std::string, PictureAnswer> pictures;      // views only
  // The home view only: by layout of the page, what placing did with each overlay part
  // that would cover Codex's content there ("moved", "scaled" or "hidden"), in the
  // page's order.
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> placements;
};

// Reads the value as a double and cuts off a fraction toward zero, so both 12 and 12.0 give 12. A
// value that does not read as a double becomes the field's error.
Result<std::int64_t> script_number(const bj::value& value) {
  auto number = json::value_as<double>(value);
  if (!number) return std::unexpected(std::move(number.error()));
  return static_cast<std::int64_t>(*number);
}

// Whether a rule styles each overlay part, in the order the page names them.
Result<std::vector<std::pair<std::string, bool>>> overlay_parts(const bj::value& value) {
  const bj::object* parts = value.if_object();
  if (parts == nullptr) return std::unexpected(json::invalid_type(value, "a map"));
  std::vector<std::pair<std::string, bool>> styled;
  for (const auto& [part, answer] : *parts) {
    auto is_styled = json::value_as<bool>(answer);
    if (!is_styled) return std::unexpected(std::move(is_styled.error()));
    styled.emplace_back(std::string(part), *is_styled);
  }
  return styled;
}

// What placing did with each part, by layout, in the order the page names them.
Result<std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>> placement_outcomes(
    const bj::value& value) {
  const bj::object* layouts = value.if_object();
  if (layouts == nullptr) return std::unexpected(json::invalid_type(value, "a map"));
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> outcomes;
  for (const auto& [layout, parts] : *layouts) {
    const bj::object* by_part = parts.if_object();
    if (by_part == nullptr) return std::unexpected(json::invalid_type(parts, "a map"));
    // The reference points into `outcomes`, so it holds only until the next layout is appended.
    // The inner loop grows just the vector it refers to, which leaves it valid.
    auto& placed = outcomes.emplace_back(std::string(layout), std::vector<std::pair<std::string, std::string>>{}).second;
    for (const auto& [part, outcome] : *by_part) {
      auto text = json::value_as<std::string>(outcome);
      if (!text) return std::unexpected(std::move(text.error()));
      placed.emplace_back(std::string(part), std::move(*text));
    }
  }
  return outcomes;
}

constexpr json::Field<ParseFinding> finding_fields[] = {
    json::required<&ParseFinding::line, script_number>("line"),
    json::required<&ParseFinding::message>("message"),
};
constexpr json::Schema<ParseFinding> finding_schema{"a finding", finding_fields};

constexpr json::Field<SelectorAnswer> selector_fields[] = {
    json::required<&SelectorAnswer::line, script_number>("line"),
    json::required<&SelectorAnswer::text>("text"),
    json::required<&SelectorAnswer::matched>("matched"),
};
constexpr json::Schema<SelectorAnswer> selector_schema{"a selector", selector_fields};

constexpr json::Field<PictureAnswer> picture_fields[] = {
    json::required<&PictureAnswer::width, script_number>("width"),
    json::required<&PictureAnswer::height, script_number>("height"),
    json::required<&PictureAnswer::shown_width, script_number>("shownWidth"),
    json::required<&PictureAnswer::shown_height, script_number>("shownHeight"),
};
constexpr json::Schema<PictureAnswer> picture_schema{"a picture", picture_fields};

// The answer for a sheet alone, and for a view of the themed page.
constexpr json::Field<LintAnswer> sheet_answer_fields[] = {
    json::required<&LintAnswer::findings, json::sequence<json::record<finding_schema>>>("findings"),
    json::required<&LintAnswer::declarations, script_number>("declarations"),
    json::required<&LintAnswer::important, script_number>("important"),
};
// Describes the same struct as view_answer_schema but asks for three fields only. Reading a
// sheet-only answer with the view schema would fail on the required selectors, overlay and
// pictures.
constexpr json::Schema<LintAnswer> sheet_answer_schema{"a lint result", sheet_answer_fields};
// Everything but placements is required here: that one belongs to the home view, and the thread
// view's answer is read with this same table.
constexpr json::Field<LintAnswer> view_answer_fields[] = {
    json::required<&LintAnswer::findings, json::sequence<json::record<finding_schema>>>("findings"),
    json::required<&LintAnswer::declarations, script_number>("declarations"),
    json::required<&LintAnswer::important, script_number>("important"),
    json::required<&LintAnswer::selectors, json::sequence<json::record<selector_schema>>>("selectors"),
    json::required<&LintAnswer::overlay, overlay_parts>("overlay"),
    json::required<&LintAnswer::pictures, json::map<json::record<picture_schema>>>("pictures"),
    json::omittable<&LintAnswer::placements, placement_outcomes>("placements"),
};
constexpr json::Schema<LintAnswer> view_answer_schema{"a lint result", view_answer_fields};

// One run of the lint script on a sheet; view is "home", "thread" or null.
Task<Result<LintAnswer>> run_lint(cdp::CdpSession& session, const std::string& css, const bj::value& view) {
  // Builds a call of the form `(script)(css, view)`. Serializing the sheet as a JSON string
  // escapes its quotes, backslashes and line breaks, so CSS such as `content: "x"` stays inside
  // the argument; a null view becomes the literal `null`.
  std::string expression = fmt::format("({})({}, {})", inject::page_scripts::lint(), bj::serialize(bj::value(css)),
                                       bj::serialize(view));
  auto result = co_await session.evaluate(std::move(expression));
  if (!result) co_return std::unexpected(fmt::format("the Codex page did not answer: {}", result.error()));
  if (!result->is_object()) co_return std::unexpected(std::string("the Codex page gave no lint result"));
  // Looked at before the schema, since an object holding only an error would otherwise be reported
  // as lacking its required fields and the script's own text would be lost.
  if (const bj::value* error = result->get_object().if_contains("error")) {
    if (const bj::string* text = error->if_string()) co_return std::unexpected(std::string(*text));
    co_return std::unexpected(unexpected_answer("its error is not a text"));
  }
  // The view that was asked for picks the schema, not the content of the answer, so a view run
  // that comes back without selectors is an error rather than an empty result.
  auto answer = view.is_null() ? json::read_record(*result, json::Place(), sheet_answer_schema)
                               : json::read_record(*result, json::Place(), view_answer_schema);
  if (!answer) co_return std::unexpected(unexpected_answer(answer.error()));
  co_return std::move(*answer);
}

// Rules and declarations the engine drops, and how much of the sheet is !important.
void add_parse_findings(const LintAnswer& answer, const std::string& file, std::vector<LintFinding>& findings) {
  for (const ParseFinding& finding : answer.findings) {
    findings.push_back({Kind::warning, file, static_cast<std::size_t>(finding.line), finding.message});
  }
  const std::int64_t declarations = answer.declarations;
  const std::int64_t important = answer.important;
  // This note is added for every sheet, even at "0 of 0"; a sheet over the threshold below gets
  // the warning as well.
  findings.push_back({Kind::note, file, std::nullopt,
                      fmt::format("{} of {} declarations use !important", important, declarations)});
  // Both conditions must hold. 9 of 9 gives no warning because the count is below 10, 10 of 20
  // gives none because it is exactly half, and 11 of 20 does, as 22 > 20. Doubling the count
  // avoids the rounding of an integer division.
  if (important >= 10 && important * 2 > declarations) {
    findings.push_back({Kind::warning, file, std::nullopt,
                        fmt::format("{} of {} declarations use !important: more than half; a more specific "
                                    "selector wins without it and leaves the sheet easier to change",
                                    important, declarations)});
  }
}

// Selectors that matched an element in neither view.
void add_selector_findings(const LintAnswer& home, const LintAnswer& thread, const std::string& file,
                           std::vector<LintFinding>& findings) {
  // Keyed by line and text together, so the same selector written on two lines is judged, and
  // reported, once for each line. A match in either view is enough to clear it.
  std::set<std::pair<std::int64_t, std::string>> matched;
  for (const LintAnswer* view : {&home, &thread}) {
    for (const SelectorAnswer& selector : view->selectors) {
      if (selector.matched) matched.emplace(selector.line, selector.text);
    }
  }
  std::set<std::pair<std::int64_t, std::string>> reported;
  // Only the home answer's list is walked; the thread answer serves to clear entries from it. The
  // `reported` set drops a selector that is listed twice with the same line and text.
  for (const SelectorAnswer& selector : home.selectors) {
    std::pair key{selector.line, selector.text};
    if (matched.contains(key) || !reported.insert(key).second) continue;
    findings.push_back({Kind::warning, file, static_cast<std::size_t>(key.first),
                        fmt::format("`{}` matches nothing in the Codex page (home or thread view)", key.second)});
  }
}

// Judged from the home view's answer, as the message speaks of that view. The finding carries no
// line because it is about a rule that is absent.
void add_overlay_findings(const LintAnswer& home, const std::string& file, std::vector<LintFinding>& findings) {
  for (const auto& [part, styled] : home.overlay) {
    if (styled) continue;
    findings.push_back({Kind::warning, file, std::nullopt,
                        fmt::format("no rule styles the overlay's .{}: it shows on the home view as plain "
                                    "text or an empty box",
                                    part)});
  }
}

// Overlay parts that would cover Codex's text, buttons or inputs on the home view, in
// a layout of the Codex-shaped page; the apply script moves, shrinks or hides them there.
void add_placement_findings(const LintAnswer& home, const std::string& file, std::vector<LintFinding>& findings) {
  for (const auto& [layout, parts] : home.placements) {
    for (const auto& [part, outcome] : parts) {
      // Any outcome other than "moved" or "scaled" is worded as hidden, so a new outcome of the
      // page needs its own case here.
      const std::string_view done = outcome == "moved"    ? "moved to free space"
                                    : outcome == "scaled" ? "shrunk to fit free space"
                                                          : "hidden: no free space takes it";
      findings.push_back({Kind::warning, file, std::nullopt,
                          fmt::format("the overlay's {} (.ovela-{}) would cover Codex's text, buttons or inputs on "
                                      "the home view in its {} layout; there it is {}",
                                      part, part, layout, done)});
    }
  }
}

// Pictures shown nowhere, or far smaller (in both directions) than they are.
void add_picture_findings(const LintAnswer& home, const LintAnswer& thread, const package::ThemePackageFile& file,
                          LintNaming naming, std::vector<LintFinding>& findings) {
  if (!file.assets || !file.assets->images) return;
  for (const auto& [id, image] : *file.assets->images) {
    const auto at_home = home.pictures.find(id);
    const auto in_thread = thread.pictures.find(id);
    // A picture that one of the views did not report is skipped: without both measurements it
    // can't be called unused or too large.
    if (at_home == home.pictures.end() || in_thread == thread.pictures.end()) continue;
    const std::int64_t width = at_home->second.width;
    const std::int64_t height = at_home->second.height;
    // Width and height take their maximum separately, so the size in the message may join the
    // width from one view with the height from the other.
    const std::int64_t shown_width = std::max(at_home->second.shown_width, in_thread->second.shown_width);
    const std::int64_t shown_height = std::max(at_home->second.shown_height, in_thread->second.shown_height);
    const std::string name = picture_name(id, image, naming);
    // A zero in either direction counts as not shown. A hero that ends up here gets no finding at
    // all, while a hero that is shown still goes through the size test below.
    if (shown_width == 0 || shown_height == 0) {
      if (id != "hero") {  // the hero is the library card's picture too
        findings.push_back({Kind::warning, name, std::nullopt,
                            "the picture is shown nowhere in the Codex page (home or thread view)"});
      }
    } else if (width > 2 * shown_width && height > 2 * shown_height) {
      // Reached only when both directions exceed twice the shown size. A 3200×1800 picture shown
      // at 800×450 is reported with 1600×900 as the size to use, and at exactly 1600×900 it would
      // pass. A 2000×1000 picture shown at 800×600 passes too, since 1000 is not more than 1200.
      findings.push_back({Kind::warning, name, std::nullopt,
                          fmt::format("the picture is {}×{} but shown at most {}×{}; at {}×{} it looks the same on "
                                      "a high-density screen and the package is smaller",
                                      width, height, shown_width, shown_height, 2 * shown_width, 2 * shown_height)});
    }
  }
}

}  // namespace

// Needs no page, as the manifest reader has already collected the keys; their order is kept.
std::vector<LintFinding> manifest_findings(const ThemeManifest& manifest) {
  std::vector<LintFinding> findings;
  for (const std::string& key : manifest.unknown_keys) {
    findings.push_back({Kind::warning, "theme.json", std::nullopt,
                        fmt::format("`{}` is not a key theme.json knows; the package leaves it out", key)});
  }
  return findings;
}

// Looks only at the picture whose id is "hero"; a package without images or without that id has no
// finding. A hero of exactly the limit still passes.
std::vector<LintFinding> package_findings(const package::ThemePackageFile& file, LintNaming naming) {
  std::vector<LintFinding> findings;
  if (!file.assets || !file.assets->images) return findings;
  const auto hero = file.assets->images->find("hero");
  if (hero == file.assets->images->end()) return findings;
  const std::size_t base64 = package::image_base64(hero->second).size();
  if (base64 > preview_base64_limit) {
    findings.push_back({Kind::warning, picture_name("hero", hero->second, naming), std::nullopt,
                        fmt::format("the hero is too large to be the library's preview picture ({} Base64 "
                                    "characters, at most {}); the library card shows the swatches instead",
                                    base64, preview_base64_limit)});
  }
  return findings;
}

// Takes its arguments by value so that the coroutine owns them across its awaits; the loop below
// hands out references into `file` while it is suspended.
Task<Result<std::vector<LintFinding>>> page_findings(cdp::CdpTarget page, package::ThemePackageFile file,
                                                     LintNaming naming) {
  auto package = package::theme_package_of(file, "");
  if (!package) co_return std::unexpected(std::move(package.error()));
  auto rendered = inject::render_theme(*package);
  if (!rendered) co_return std::unexpected(std::move(rendered.error()));
  inject::EarlyScriptRegistry registry;
  std::vector<cdp::CdpTarget> targets{page};
  // The theme has to be in the page before the lint runs, because the overlay parts, pictures and
  // placements are judged on the themed page.
  auto injected = co_await inject::inject_theme_into(registry, std::move(targets), page_timeout,
                                                     std::move(rendered->payload), rendered->record);
  if (!injected) co_return std::unexpected(fmt::format("the theme could not be shown in the Codex page: {}", injected.error()));

  auto session = co_await cdp::CdpSession::connect(page, page_timeout);
  if (!session) co_return std::unexpected(fmt::format("the Codex page did not answer: {}", session.error()));
  std::vector<LintFinding> findings;
  // Holds the error that stopped the loop. Returning from inside the loop would skip the closing
  // of the sessions further down, so a failure is stored here and the loop is left with break.
  Result<void> outcome;
  for (const auto& [target, sheet] : file.targets) {
    const std::string name = sheet_name(target, naming);
    // Sheets of other targets are linted with a null view: they get the dropped rules and the
    // !important counts, but no checks against the page's elements.
    if (target != "codex") {
      auto parsed = co_await run_lint(**session, sheet.css, nullptr);
      if (!parsed) { outcome = std::unexpected(parsed.error()); break; }
      add_parse_findings(*parsed, name, findings);
      continue;
    }
    const bj::value home_view = "home";
    const bj::value thread_view = "thread";
    auto home = co_await run_lint(**session, sheet.css, home_view);
    if (!home) { outcome = std::unexpected(home.error()); break; }
    auto thread = co_await run_lint(**session, sheet.css, thread_view);
    if (!thread) { outcome = std::unexpected(thread.error()); break; }
    // Both runs read the same sheet, so the parse findings are taken from the home answer alone;
    // adding the thread's would list them twice.
    add_parse_findings(*home, name, findings);
    add_selector_findings(*home, *thread, name, findings);
    add_overlay_findings(*home, name, findings);
    add_placement_findings(*home, name, findings);
    add_picture_findings(*home, *thread, file, naming, findings);
  }
  // Reached after a full loop and after a break alike. Besides the lint session, the sessions the
  // injection left in the registry are taken out and closed, before the stored error is returned.
  co_await (*session)->close();
  for (auto& [target_id, entry] : registry.take_all()) co_await entry.session->close();
  if (!outcome) co_return std::unexpected(outcome.error());
  // An empty line sorts before any number, so findings about a whole sheet come ahead of those
  // with a line. Being stable, the sort keeps findings with the same file and line in the order
  // the helpers added them.
  std::stable_sort(findings.begin(), findings.end(), [](const LintFinding& a, const LintFinding& b) {
    return std::tie(a.file, a.line) < std::tie(b.file, b.line);
  });
  co_return findings;
}

}  // namespace tintorel::authoring
