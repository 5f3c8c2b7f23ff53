#pragma once

#include "context/app_context.hpp"
#include "flows/page_outcome.hpp"
#include "flows/step_reporter.hpp"
#include "inject/inject_budget.hpp"
#include "inject/theme_payload.hpp"
#include "result.hpp"
#include "runtime/task.hpp"

#include <chrono>
#include <cstdint>
#include <vector>

namespace tintorel::app {

// What the pages show once a shown theme is taken out: the stock look, or the theme
// recorded as applied (given back to the pages that the show took it from).
enum class AfterShow { stock_look, applied_theme };

// A theme shown in every Codex page on a port until it is stopped, without applying it:
// nothing is written to Codex's config, the settings or the record. The pages keep it
// through their reloads (this process holds their early scripts) until end(). Preview,
// dev and the window's try show themes this way. Each step reports the pages'
// outcomes; in the window's process, call each with the context's theme_change lock held.
class ShownTheme {
 public:
  ShownTheme(AppContext& context, std::uint16_t port, AfterShow after, StepReporter report)
      : context_(context), port_(port), after_(after), report_(std::move(report)) {}

  // Themes every page, waiting up to `listing` for Codex to list some. When a page
  // cannot be themed the show ends at once (no page keeps the theme) and the error is
  // the engine's; when no page is listed, nothing was themed and the error is the
  // listing's.
  Task<Result<std::vector<PageOutcome>>> begin(inject::RenderedTheme theme,
                                               std::chrono::milliseconds listing = inject::inject_budget);

  // Shows another version of the theme in every page, for a theme being edited: pages
  // this process holds are re-themed through their sessions. Not reported.
  Task<Result<std::vector<PageOutcome>>> again(inject::RenderedTheme theme);

  // Takes the theme out of every page, or shows the applied theme there instead.
  Task<Result<std::vector<PageOutcome>>> end();

  std::uint16_t port() const { return port_; }

 private:
  Result<std::vector<PageOutcome>> reported(const Result<inject::InjectReport>& report) const;

  AppContext& context_;
  std::uint16_t port_;
  AfterShow after_;
  StepReporter report_;
};

}  // namespace tintorel::app
