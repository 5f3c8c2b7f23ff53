/*
 * Turns the JSON that a page's script returned into a PageOutcome. kind_of picks the kind and the
 * reason, and page_outcome_of joins them with the target's id, title and url.
 */
#include "flows/page_outcome.hpp"

#include "json/fields.hpp"

#include <boost/json/serialize.hpp>

namespace tintorel::app {
namespace {

std::pair<PageOutcomeKind, std::string> kind_of(const boost::json::value& result) {
  const auto* object = result.if_object();
  // A result that is no object is settled here: true means restored, while false, null, a number
  // or a string means failed with an empty reason.
  if (object == nullptr) {
    const bool restored = result.is_bool() && result.get_bool();
    return {restored ? PageOutcomeKind::restored : PageOutcomeKind::failed, ""};
  }
  // The order decides mixed results: softPass wins over an error text, and an error text wins over
  // pass, so {"pass": true, "error": "x"} is failed with "x".
  if (json::is_true(*object, "softPass")) return {PageOutcomeKind::soft_pass, ""};
  if (const auto* error = object->if_contains("error"); error && error->is_string()) {
    return {PageOutcomeKind::failed, std::string(error->get_string())};
  }
  if (json::is_true(*object, "pass")) return {PageOutcomeKind::verified, ""};
  return {PageOutcomeKind::failed, boost::json::serialize(result)};
}

}  // namespace

PageOutcome page_outcome_of(const inject::TargetResult& target) {
  auto [kind, reason] = kind_of(target.result);
  return {target.target_id, target.title, target.url, kind, std::move(reason)};
}

std::vector<PageOutcome> page_outcomes_of(const std::vector<inject::TargetResult>& targets) {
  std::vector<PageOutcome> outcomes;
  outcomes.reserve(targets.size());
  for (const inject::TargetResult& target : targets) outcomes.push_back(page_outcome_of(target));
  return outcomes;
}

std::string_view outcome_name(PageOutcomeKind kind) {
  switch (kind) {
    case PageOutcomeKind::verified: return "verified";
    case PageOutcomeKind::soft_pass: return "soft-pass";
    case PageOutcomeKind::restored: return "restored";
    case PageOutcomeKind::failed: return "failed";
  }
  // Reached only by a value outside the enumerators.
  return "failed";
}

bool shows_theme(const PageOutcome& page) {
  return page.kind == PageOutcomeKind::verified || page.kind == PageOutcomeKind::soft_pass;
}

}  // namespace tintorel::app
