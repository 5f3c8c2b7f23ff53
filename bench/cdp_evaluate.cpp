// Round trip of Runtime.evaluate through our DevTools client: with large expressions,
// and with the largest script the engine sends for a built-in theme (its pictures).
// Needs a page: TINTOREL_BENCH_WS_URL=ws://127.0.0.1:…/devtools/page/…
// bench/evaluate_roundtrip.mjs starts Chromium, runs this beside puppeteer-core and a
// raw `ws` client on the same page, and prints the ratios. It gets the payload for the
// other clients from `cdp_evaluate --print-theme-payload`.
#include "cdp/session.hpp"
#include "runtime/task.hpp"
#include "runtime/runtime.hpp"

#include "theme_fixture.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace {

using namespace tintorel;

template <class T>
T wait(Runtime& runtime, Task<T> task) {
  return boost::asio::co_spawn(runtime.executor(), std::move(task), boost::asio::use_future).get();
}

// 'xxx…x'.length: exactly `size` bytes; the page answers with a small number.
std::string expression_of(std::size_t size) { return "'" + std::string(size - 9, 'x') + "'.length"; }

// The largest of the scripts the engine sends for a built-in theme: a pictures script.
std::string largest_theme_payload() {
  std::string largest;
  for (const auto& theme : testing::rendered_builtin_themes()) {
    const inject::ThemePayload& payload = theme.payload;
    const std::string& script = payload.pictures ? payload.pictures->script : payload.script;
    if (script.size() > largest.size()) largest = script;
  }
  return largest;
}

void time_round_trips(benchmark::State& state, const std::string& expression) {
  const char* url = std::getenv("TINTOREL_BENCH_WS_URL");
  if (url == nullptr) {
    state.SkipWithError("set TINTOREL_BENCH_WS_URL to a page's WebSocket URL (bench/evaluate_roundtrip.mjs does)");
    return;
  }
  Runtime runtime;
  auto session = wait(runtime, cdp::CdpSession::connect({.id = "bench", .title = "", .url = "", .type = "page",
                                                         .web_socket_debugger_url = url},
                                                        std::chrono::seconds(10)));
  if (!session) {
    state.SkipWithError(session.error().c_str());
    return;
  }
  // Not timed, like the other clients' first round: the page sets up a new session's
  // evaluation state on its first Runtime.evaluate.
  if (auto warm_up = wait(runtime, (*session)->evaluate(expression)); !warm_up) {
    state.SkipWithError(warm_up.error().c_str());
    return;
  }
  for (auto _ : state) {
    auto value = wait(runtime, (*session)->evaluate(expression));
    if (!value) {
      state.SkipWithError(value.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * expression.size()));
  wait(runtime, (*session)->close());
}

void evaluate_round_trip(benchmark::State& state) {
  time_round_trips(state, expression_of(static_cast<std::size_t>(state.range(0))));
}

void evaluate_theme_payload(benchmark::State& state) { time_round_trips(state, largest_theme_payload()); }

BENCHMARK(evaluate_round_trip)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Arg(30'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(evaluate_theme_payload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--print-theme-payload") {
    std::cout << largest_theme_payload();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
