#pragma once

#include <functional>
#include <string_view>

namespace tintorel::app {

// Told a short sentence as each step that may take a while begins, for a progress
// line ("Making sure Codex answers on port 9335"); empty when nobody is watching.
using StepReporter = std::function<void(std::string_view step)>;

}  // namespace tintorel::app
