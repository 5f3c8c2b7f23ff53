// CPU used by the status monitor while Codex is absent (nothing listens on the port):
// a probe of four refused requests every ~3.2 s (1.2 s of probe, 2 s of pause). Goal: under 0.5 % of one core.
// TINTOREL_BENCH_SECONDS sets the measured period (default 60).
#include "cdp_monitor/status_monitor.hpp"
#include "cpu_clock.hpp"
#include "result.hpp"
#include "codex_launch/system_codex_launcher.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using namespace tintorel;

// Takes the place of the window for the monitor: it reports no main window, accepts any background
// and only counts what is emitted. The count is atomic because the monitor runs on the runtime
// while the benchmark's own thread sleeps.
class CountingShell final : public app::Shell {
 public:
  void emit(std::string_view, const boost::json::value&) override { ++events; }
  bool has_main_window() const override { return false; }
  Result<void> set_background(app::Colour) override { return {}; }
  std::atomic<int> events = 0;
};

// Binding to port 0 makes the system pick a free port. The acceptor closes on return, so
// connections to that port are then refused.
std::uint16_t closed_port() {
  boost::asio::io_context context;
  boost::asio::ip::tcp::acceptor acceptor(context, {boost::asio::ip::address_v4::loopback(), 0});
  return acceptor.local_endpoint().port();
}

void monitor_cpu_without_codex(benchmark::State& state) {
  const char* configured = std::getenv("TINTOREL_BENCH_SECONDS");
  const std::chrono::seconds period(configured != nullptr ? std::atoi(configured) : 60);
  const auto folder = std::filesystem::temp_directory_path() / "tintorel-bench-monitor";
  for (auto _ : state) {
    Runtime runtime;
    CountingShell shell;
    const auto paths = app::AppPaths::inside(folder);
    app::SystemCodexLauncher launcher(runtime, paths);
    app::AppContext context(runtime, shell, launcher, paths, closed_port());

    // Read after the runtime and context are built, and again before they stop, so set-up and
    // shutdown stay out of the figure.
    const double cpu_before = bench::cpu_seconds();
    boost::asio::co_spawn(runtime.executor(), app::run_status_monitor(context), boost::asio::detached);
    std::this_thread::sleep_for(period);
    const double cpu = bench::cpu_seconds() - cpu_before;
    runtime.stop();
    // Waits for the runtime to finish before the context and shell, declared after it, are
    // destroyed.
    runtime.join();

    // 0.12 s of CPU over 60 s gives 0.2 %, a ratio of 0.4 to the goal.
    const double percent = 100.0 * cpu / static_cast<double>(period.count());
    state.counters["cpu_percent_of_one_core"] = percent;
    state.counters["ratio_to_goal_0.5pct"] = percent / 0.5;
    state.counters["probes"] = shell.events.load();
  }
  std::filesystem::remove_all(folder);
}

// One iteration, since the sleep inside already sets the measured period.
BENCHMARK(monitor_cpu_without_codex)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
