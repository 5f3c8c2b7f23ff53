// Round trip of Runtime.evaluate with large expressions through our DevTools client.
// Needs a page: TINTOREL_BENCH_WS_URL=ws://127.0.0.1:…/devtools/page/…
// bench/evaluate_roundtrip.mjs starts Chromium, runs this beside puppeteer-core and a
// raw `ws` client on the same page, and prints the ratios.
#include "cdp/session.hpp"
#include "runtime/task.hpp"
#include "runtime/runtime.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <cstdlib>
#include <string>

namespace {

using namespace tintorel;

template <class T>
T wait(Runtime& runtime, Task<T> task) {
  return boost::asio::co_spawn(runtime.executor(), std::move(task), boost::asio::use_future).get();
}

// 'xxx…x'.length: exactly `size` bytes; the page answers with a small number.
std::string expression_of(std::size_t size) { return "'" + std::string(size - 9, 'x') + "'.length"; }

void evaluate_round_trip(benchmark::State& state) {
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
  const std::string expression = expression_of(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto value = wait(runtime, (*session)->evaluate(expression));
    if (!value) {
      state.SkipWithError(value.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  wait(runtime, (*session)->close());
}

BENCHMARK(evaluate_round_trip)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Arg(30'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
