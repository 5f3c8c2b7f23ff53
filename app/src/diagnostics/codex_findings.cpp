/*
 * Collects what can be learned of Codex on this machine in two steps: discovery and the running
 * check go to the blocking pool, then the DevTools endpoint is asked for its version. A failed
 * discovery or an unanswered version request becomes nulls and an error text in the result instead
 * of ending the report.
 */
#include "diagnostics/codex_findings.hpp"

#include "cdp/browser_version.hpp"
#include "codex_launch/launch_log_path.hpp"
#include "launch/codex_executable.hpp"
#include "launch/codex_identity.hpp"

#include <chrono>
#include <utility>

namespace tintorel::app {
namespace {

using namespace std::chrono_literals;
constexpr auto version_limit = 1500ms;

boost::json::value text_or_null(const std::string* text) {
  return text == nullptr ? boost::json::value(nullptr) : boost::json::value(*text);
}

}  // namespace

Task<boost::json::object> codex_findings(AppContext& context, std::uint16_t port) {
  auto look = [&paths = context.paths, port] {
    return std::pair(launch::discover_codex_executable(), launch::codex_running(port, launch_log_path(paths)));
  };
  const auto [found, running] = co_await context.runtime.run_blocking(std::move(look));
  const auto browser = co_await cdp::browser_version(port, version_limit);
  // `executable` and `foundBy` are filled when discovery succeeded and `problem` when it failed,
  // never both sides at once; `browser` and `error` under `devtools` split the same way.
  co_return boost::json::object{
      {"executable", found ? boost::json::value(found->executable.string()) : boost::json::value(nullptr)},
      {"foundBy", found ? boost::json::value(found->rule) : boost::json::value(nullptr)},
      {"problem", text_or_null(found ? nullptr : &found.error())},
      {"running", running},
      {"port", port},
      {"devtools", boost::json::object{{"answers", browser.has_value()},
                                       {"browser", text_or_null(browser ? &*browser : nullptr)},
                                       {"error", text_or_null(browser ? nullptr : &browser.error())}}},
  };
}

}  // namespace tintorel::app
