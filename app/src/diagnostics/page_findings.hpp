#pragma once

#include "context/app_context.hpp"
#include "inject/theme_record.hpp"
#include "runtime/task.hpp"

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace tintorel::app {

// The applied theme as the pages should show it: its record and its style sheet.
struct ExpectedTheme {
  inject::ThemeRecord record;
  std::string css;
};

// Each Codex page on `port`, looked at without changing it:
//   {"pages": [{"id", "title", "url",
//               "theme": {"present", "id", "version", "verified"},
//               "earlyScript": {"heldByThisProcess", "ranInDocument": "sunset@3" | null},
//               "view": "home" | "thread" | null,
//               "selectors": {"total", "matched", "unmatched": ["…"]} | null,
//               "error": null | "…"}],
//    "error": null | "No Codex renderer target on 127.0.0.1:9335: …"}
// "verified" is the check an apply makes, against `theme` when there is one. The
// selectors are those of the theme's style sheet, matched in the page as it shows now
// (states such as :hover count as matching); none without a theme. A page that could
// not be looked at has "error" and what was learnt before it.
Task<boost::json::object> page_findings(AppContext& context, std::uint16_t port,
                                        const std::optional<ExpectedTheme>& theme);

}  // namespace tintorel::app
