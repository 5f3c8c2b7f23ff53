#pragma once

#include "inject/target_result.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tintorel::app {

// How one Codex page took a theme, or gave it up.
enum class PageOutcomeKind {
  verified,   // themed and checked
  soft_pass,  // themed; the check let a missing part pass
  restored,   // the theme is out of the page
  failed,
};

struct PageOutcome {
  std::string target_id;
  std::string title;
  std::string url;
  PageOutcomeKind kind;
  std::string reason;  // why, when failed; may be empty
};

// The page's outcome from the result the page's script returned: true is a restored
// page; {"pass": true} verified; {"softPass": true} soft-pass; an "error" text, or
// anything else, failed with that text (or the result itself) as the reason.
PageOutcome page_outcome_of(const inject::TargetResult& target);
std::vector<PageOutcome> page_outcomes_of(const std::vector<inject::TargetResult>& targets);

// "verified", "soft-pass", "restored", "failed".
std::string_view outcome_name(PageOutcomeKind kind);

// Whether the page shows the theme now.
bool shows_theme(const PageOutcome& page);

}  // namespace tintorel::app
