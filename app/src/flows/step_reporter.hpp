#pragma once

#include "flows/page_outcome.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace tintorel::app {

// What a flow tells whoever watches it: a short line as each step that may take a
// while begins ("Making sure Codex answers on port 9335…"), and how Codex's pages
// came out once that is known. Either may be left empty when nobody watches it.
struct StepReporter {
  std::function<void(std::string_view line)> on_step;
  std::function<void(const std::vector<PageOutcome>& pages)> on_pages;

  void step(std::string_view line) const {
    if (on_step) on_step(line);
  }
  void pages(const std::vector<PageOutcome>& outcomes) const {
    if (on_pages) on_pages(outcomes);
  }
};

}  // namespace tintorel::app
