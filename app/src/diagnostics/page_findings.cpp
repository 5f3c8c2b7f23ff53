/*
 * Looks into each Codex page through a DevTools session and gathers what it shows. page_findings
 * lists the targets, notes which ones this process holds early scripts for, and awaits look_at for
 * one page after another. look_at runs its scripts through a PageLook, which writes into the
 * page's entry and skips the remaining scripts once that entry has an error. A failure therefore
 * stays with its page; only a failed listing fills the outer "error".
 */
#include "diagnostics/page_findings.hpp"

#include "cdp/session.hpp"
#include "cdp/target_list.hpp"
#include "inject/page_scripts.hpp"
#include "inject/script_templates.hpp"

#include <boost/json/serialize.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace tintorel::app {
namespace {

namespace bj = boost::json;
using namespace std::chrono_literals;
// The first limit goes to the target listing, the second to the connection made anew for each
// page.
constexpr auto listing_limit = 2000ms;
constexpr auto session_limit = 3000ms;

// The objects come from scripts run in a page, so a missing member or one of another type counts
// as false instead of throwing.
bool true_at(const bj::object& object, std::string_view key) {
  const bj::value* member = object.if_contains(key);
  return member != nullptr && member->is_bool() && member->get_bool();
}

bj::value member_or_null(const bj::object& object, std::string_view key) {
  const bj::value* member = object.if_contains(key);
  return member == nullptr ? bj::value(nullptr) : *member;
}

// What the verify script found: is a theme there, which, and does the check pass.
bj::object theme_in(const bj::value& verified) {
  const bj::object* found = verified.if_object();
  // look_at passes null to get this form as the starting value, so "theme" has the same members
  // whether or not the verify script ran.
  if (found == nullptr) return {{"present", false}, {"id", nullptr}, {"version", nullptr}, {"verified", false}};
  // Either sign is enough, so a theme that is only partly there is reported as present and not
  // verified.
  return {{"present", true_at(*found, "installed") || true_at(*found, "stylePresent")},
          {"id", member_or_null(*found, "themeId")},
          {"version", member_or_null(*found, "version")},
          {"verified", true_at(*found, "pass")}};
}

// The lint script's selectors: how many match an element, and the texts of the others
// once each, in the sheet's order.
bj::value selector_counts(const bj::value& linted) {
  const bj::object* result = linted.if_object();
  const bj::value* selectors = result == nullptr ? nullptr : result->if_contains("selectors");
  // Null says that nothing was counted, which differs from a sheet without selectors, where the
  // total is 0.
  if (selectors == nullptr || !selectors->is_array()) return nullptr;
  std::size_t matched = 0;
  bj::array unmatched;
  std::set<std::string> seen;
  for (const bj::value& selector : selectors->get_array()) {
    const bj::object* entry = selector.if_object();
    if (entry == nullptr) continue;
    if (true_at(*entry, "matched")) {
      ++matched;
      continue;
    }
    const bj::value* text = entry->if_contains("text");
    // The set only remembers which texts were seen; the array keeps their order.
    if (text != nullptr && text->is_string() && seen.emplace(text->get_string()).second) {
      unmatched.push_back(*text);
    }
  }
  // The total counts each item, repeats included, while "unmatched" has a text once. With .a
  // unmatched twice and .b matched, the total is 3, matched is 1 and unmatched is [".a"], so the
  // numbers need not add up.
  return bj::object{{"total", selectors->get_array().size()}, {"matched", matched}, {"unmatched", std::move(unmatched)}};
}

// Evaluates one script after another, stopping at the first failure, which goes into
// the page's entry.
struct PageLook {
  // Both are references to what look_at holds in its own frame, so a PageLook must not outlive
  // that call.
  cdp::CdpSession& session;
  bj::object& entry;

  Task<std::optional<bj::value>> evaluate(std::string_view what, std::string script) {
    // A null error means none yet, as look_at starts the entry with one. The first message is
    // kept, since no later script runs to replace it.
    if (entry.contains("error") && !entry.at("error").is_null()) co_return std::nullopt;
    auto result = co_await session.evaluate(std::move(script));
    if (result) co_return std::move(*result);
    entry["error"] = fmt::format("{}: {}", what, result.error());
    co_return std::nullopt;
  }
};

Task<bj::object> look_at(cdp::CdpTarget target, bool held, const std::optional<ExpectedTheme>& theme) {
  // Every key is set before anything can fail, so an entry returned early still has the full
  // shape. The id, title and url must be copied here because the target is moved into connect
  // below.
  bj::object entry{{"id", target.id},
                   {"title", target.title},
                   {"url", target.url},
                   {"theme", theme_in(nullptr)},
                   {"earlyScript", bj::object{{"heldByThisProcess", held}, {"ranInDocument", nullptr}}},
                   {"view", nullptr},
                   {"selectors", nullptr},
                   {"error", nullptr}};
  auto session = co_await cdp::CdpSession::connect(std::move(target), session_limit);
  if (!session) {
    entry["error"] = session.error();
    co_return entry;
  }
  PageLook look{**session, entry};
  std::string verify = theme ? inject::render_verify(theme->record) : inject::render_verify_any();
  if (auto verified = co_await look.evaluate("verify", std::move(verify))) entry["theme"] = theme_in(*verified);
  std::string page_state(inject::page_scripts::page_state());
  if (auto state = co_await look.evaluate("page state", std::move(page_state))) {
    if (const bj::object* shown = state->if_object()) {
      entry["view"] = member_or_null(*shown, "view");
      entry["earlyScript"].as_object()["ranInDocument"] = member_or_null(*shown, "earlyGeneration");
    }
  }
  if (theme) {
    // The script is a function expression called with the sheet as its argument. Serializing the
    // sheet as JSON makes it a quoted literal, so quotes and line breaks in it cannot end the
    // argument: a{content:"x"} arrives as "a{content:\"x\"}".
    std::string lint = fmt::format("({})({}, \"current\")", inject::page_scripts::lint(), bj::serialize(bj::value(theme->css)));
    if (auto linted = co_await look.evaluate("selectors", std::move(lint))) entry["selectors"] = selector_counts(*linted);
  }
  // Reached after a failed script as well, because evaluate reports failure as an empty value and
  // does not leave look_at.
  co_await (*session)->close();
  co_return entry;
}

}  // namespace

Task<bj::object> page_findings(AppContext& context, std::uint16_t port, const std::optional<ExpectedTheme>& theme) {
  auto targets = co_await cdp::list_codex_targets(port, listing_limit);
  if (!targets) co_return bj::object{{"pages", bj::array()}, {"error", targets.error()}};
  // Taken once, so all pages are compared with the same list of ids.
  const auto held = context.early_scripts.target_ids();
  bj::array pages;
  for (cdp::CdpTarget& target : *targets) {
    const bool holds = std::ranges::find(held, target.id) != held.end();
    pages.push_back(co_await look_at(std::move(target), holds, theme));
  }
  co_return bj::object{{"pages", std::move(pages)}, {"error", nullptr}};
}

}  // namespace tintorel::app
