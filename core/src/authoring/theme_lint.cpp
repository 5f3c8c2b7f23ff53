#include "authoring/theme_lint.hpp"

#include "cdp/session.hpp"
#include "inject/early_script_registry.hpp"
#include "inject/injection_engine.hpp"
#include "inject/page_scripts.hpp"
#include "inject/theme_payload.hpp"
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

constexpr std::chrono::milliseconds page_timeout{30000};
constexpr std::size_t preview_base64_limit = 3'500'000;

std::string sheet_name(const std::string& target, LintNaming naming) {
  return naming == LintNaming::folder ? target + ".css" : fmt::format("targets.{}.css", target);
}

std::string picture_name(const std::string& id, const package::ImageAssetIn& image, LintNaming naming) {
  return naming == LintNaming::folder ? "images/" + image.filename : "assets.images." + id;
}

std::int64_t number(const bj::value& value) {
  if (const auto* i = value.if_int64()) return *i;
  if (const auto* d = value.if_double()) return static_cast<std::int64_t>(*d);
  return 0;
}

std::string unexpected_answer(std::string_view why) {
  return fmt::format("the Codex page gave an unexpected lint result: {}", why);
}

// Runs `read` over the lint script's answers. The readers take the script's shape for
// granted and Boost.JSON's accessors throw when a member is missing or of another
// type; an answer of another shape (a changed or broken page) is an error.
template <typename Read>
Result<void> read_answers(Read read) {
  try {
    read();
    return {};
  } catch (const std::exception& error) {
    return std::unexpected(unexpected_answer(error.what()));
  }
}

// One run of the lint script on a sheet; view is "home", "thread" or null.
Task<Result<bj::object>> run_lint(cdp::CdpSession& session, const std::string& css, const bj::value& view) {
  std::string expression = fmt::format("({})({}, {})", inject::page_scripts::lint(), bj::serialize(bj::value(css)),
                                       bj::serialize(view));
  auto result = co_await session.evaluate(std::move(expression));
  if (!result) co_return std::unexpected(fmt::format("the Codex page did not answer: {}", result.error()));
  if (!result->is_object()) co_return std::unexpected(std::string("the Codex page gave no lint result"));
  if (const bj::value* error = result->get_object().if_contains("error")) {
    if (const bj::string* text = error->if_string()) co_return std::unexpected(std::string(*text));
    co_return std::unexpected(unexpected_answer("its error is not a text"));
  }
  co_return std::move(result->get_object());
}

// Rules and declarations the engine drops, and how much of the sheet is !important.
void add_parse_findings(const bj::object& result, const std::string& file, std::vector<LintFinding>& findings) {
  for (const bj::value& finding : result.at("findings").as_array()) {
    findings.push_back({Kind::warning, file, static_cast<std::size_t>(number(finding.at("line"))),
                        std::string(finding.at("message").as_string())});
  }
  const std::int64_t declarations = number(result.at("declarations"));
  const std::int64_t important = number(result.at("important"));
  findings.push_back({Kind::note, file, std::nullopt,
                      fmt::format("{} of {} declarations use !important", important, declarations)});
  if (important >= 10 && important * 2 > declarations) {
    findings.push_back({Kind::warning, file, std::nullopt,
                        fmt::format("{} of {} declarations use !important: more than half; a more specific "
                                    "selector wins without it and leaves the sheet easier to change",
                                    important, declarations)});
  }
}

// Selectors that matched an element in neither view.
void add_selector_findings(const bj::object& home, const bj::object& thread, const std::string& file,
                           std::vector<LintFinding>& findings) {
  std::set<std::pair<std::int64_t, std::string>> matched;
  for (const bj::object* view : {&home, &thread}) {
    for (const bj::value& selector : view->at("selectors").as_array()) {
      if (selector.at("matched").as_bool()) {
        matched.emplace(number(selector.at("line")), std::string(selector.at("text").as_string()));
      }
    }
  }
  std::set<std::pair<std::int64_t, std::string>> reported;
  for (const bj::value& selector : home.at("selectors").as_array()) {
    std::pair key{number(selector.at("line")), std::string(selector.at("text").as_string())};
    if (matched.contains(key) || !reported.insert(key).second) continue;
    findings.push_back({Kind::warning, file, static_cast<std::size_t>(key.first),
                        fmt::format("`{}` matches nothing in the Codex page (home or thread view)", key.second)});
  }
}

void add_overlay_findings(const bj::object& home, const std::string& file, std::vector<LintFinding>& findings) {
  for (const auto& [part, styled] : home.at("overlay").as_object()) {
    if (styled.as_bool()) continue;
    findings.push_back({Kind::warning, file, std::nullopt,
                        fmt::format("no rule styles the overlay's .{}: it shows on the home view as plain "
                                    "text or an empty box",
                                    std::string_view(part))});
  }
}

// Overlay parts that would cover Codex's text, buttons or inputs on the home view, in
// a layout of the Codex-shaped page; the apply script moves, shrinks or hides them there.
void add_placement_findings(const bj::object& home, const std::string& file, std::vector<LintFinding>& findings) {
  for (const auto& [layout, parts] : home.at("placements").as_object()) {
    for (const auto& [part, outcome] : parts.as_object()) {
      const std::string_view done = outcome.as_string() == "moved"    ? "moved to free space"
                                    : outcome.as_string() == "scaled" ? "shrunk to fit free space"
                                                                      : "hidden: no free space takes it";
      findings.push_back({Kind::warning, file, std::nullopt,
                          fmt::format("the overlay's {} (.ovela-{}) would cover Codex's text, buttons or inputs on "
                                      "the home view in its {} layout; there it is {}",
                                      std::string_view(part), std::string_view(part), std::string_view(layout), done)});
    }
  }
}

// Pictures shown nowhere, or far smaller (in both directions) than they are.
void add_picture_findings(const bj::object& home, const bj::object& thread, const package::ThemePackageFile& file,
                          LintNaming naming, std::vector<LintFinding>& findings) {
  if (!file.assets || !file.assets->images) return;
  for (const auto& [id, image] : *file.assets->images) {
    const bj::value* at_home = home.at("pictures").as_object().if_contains(id);
    const bj::value* in_thread = thread.at("pictures").as_object().if_contains(id);
    if (at_home == nullptr || in_thread == nullptr) continue;
    const std::int64_t width = number(at_home->at("width"));
    const std::int64_t height = number(at_home->at("height"));
    const std::int64_t shown_width = std::max(number(at_home->at("shownWidth")), number(in_thread->at("shownWidth")));
    const std::int64_t shown_height =
        std::max(number(at_home->at("shownHeight")), number(in_thread->at("shownHeight")));
    const std::string name = picture_name(id, image, naming);
    if (shown_width == 0 || shown_height == 0) {
      if (id != "hero") {  // the hero is the library card's picture too
        findings.push_back({Kind::warning, name, std::nullopt,
                            "the picture is shown nowhere in the Codex page (home or thread view)"});
      }
    } else if (width > 2 * shown_width && height > 2 * shown_height) {
      findings.push_back({Kind::warning, name, std::nullopt,
                          fmt::format("the picture is {}×{} but shown at most {}×{}; at {}×{} it looks the same on "
                                      "a high-density screen and the package is smaller",
                                      width, height, shown_width, shown_height, 2 * shown_width, 2 * shown_height)});
    }
  }
}

}  // namespace

std::vector<LintFinding> manifest_findings(const ThemeManifest& manifest) {
  std::vector<LintFinding> findings;
  for (const std::string& key : manifest.unknown_keys) {
    findings.push_back({Kind::warning, "theme.json", std::nullopt,
                        fmt::format("`{}` is not a key theme.json knows; the package leaves it out", key)});
  }
  return findings;
}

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

Task<Result<std::vector<LintFinding>>> page_findings(cdp::CdpTarget page, package::ThemePackageFile file,
                                                     LintNaming naming) {
  auto package = package::theme_package_of(file, "");
  if (!package) co_return std::unexpected(std::move(package.error()));
  auto rendered = inject::render_theme(*package);
  if (!rendered) co_return std::unexpected(std::move(rendered.error()));
  inject::EarlyScriptRegistry registry;
  std::vector<cdp::CdpTarget> targets{page};
  auto injected = co_await inject::inject_theme_into(registry, std::move(targets), page_timeout,
                                                     std::move(rendered->payload), rendered->record);
  if (!injected) co_return std::unexpected(fmt::format("the theme could not be shown in the Codex page: {}", injected.error()));

  auto session = co_await cdp::CdpSession::connect(page, page_timeout);
  if (!session) co_return std::unexpected(fmt::format("the Codex page did not answer: {}", session.error()));
  std::vector<LintFinding> findings;
  Result<void> outcome;
  for (const auto& [target, sheet] : file.targets) {
    const std::string name = sheet_name(target, naming);
    if (target != "codex") {
      auto parsed = co_await run_lint(**session, sheet.css, nullptr);
      if (!parsed) { outcome = std::unexpected(parsed.error()); break; }
      outcome = read_answers([&] { add_parse_findings(*parsed, name, findings); });
      if (!outcome) break;
      continue;
    }
    const bj::value home_view = "home";
    const bj::value thread_view = "thread";
    auto home = co_await run_lint(**session, sheet.css, home_view);
    if (!home) { outcome = std::unexpected(home.error()); break; }
    auto thread = co_await run_lint(**session, sheet.css, thread_view);
    if (!thread) { outcome = std::unexpected(thread.error()); break; }
    outcome = read_answers([&] {
      add_parse_findings(*home, name, findings);
      add_selector_findings(*home, *thread, name, findings);
      add_overlay_findings(*home, name, findings);
      add_placement_findings(*home, name, findings);
      add_picture_findings(*home, *thread, file, naming, findings);
    });
    if (!outcome) break;
  }
  co_await (*session)->close();
  for (auto& [target_id, entry] : registry.take_all()) co_await entry.session->close();
  if (!outcome) co_return std::unexpected(outcome.error());
  std::stable_sort(findings.begin(), findings.end(), [](const LintFinding& a, const LintFinding& b) {
    return std::tie(a.file, a.line) < std::tie(b.file, b.line);
  });
  co_return findings;
}

}  // namespace tintorel::authoring
