// What `tintorel agent` costs while nothing happens: its resident memory and its CPU
// over TINTOREL_BENCH_SECONDS (default 30), with Codex absent, and with the Codex
// stand-in's two pages holding the applied theme. Goals: 30 MB resident, 0.1 % of one
// core; printed as ratios to them, not asserted.
#include "child_process.hpp"
#include "codex_standin.hpp"
#include "eventually.hpp"
#include "scoped_env.hpp"
#include "temp_dir.hpp"
#include "tintorel_binary.hpp"
#include "unused_port.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace tintorel;

constexpr double memory_goal_mb = 30.0;
constexpr double cpu_goal_percent = 0.1;

// A figure of /proc/PID/smaps_rollup in MB: "Rss" all resident pages, "Anonymous"
// those of the process alone (the rest are pages of its libraries' files).
double rollup_mb(pid_t pid, const std::string& name) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);) {
    if (line.starts_with(name + ":")) return std::stod(line.substr(name.size() + 1)) / 1024.0;
  }
  return 0.0;
}

// User and system time of the process, all threads, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14 || index == 15) ticks += std::stol(field);
    if (index == 15) break;
  }
  return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void measure(benchmark::State& state, bool with_codex) {
  const char* configured = std::getenv("TINTOREL_BENCH_SECONDS");
  const std::chrono::seconds period(configured != nullptr ? std::atoi(configured) : 30);
  for (auto _ : state) {
    testing::TempDir home;
    testing::ScopedEnv env(testing::ScopedEnv::setting(testing::TintorelBinary(home).environment({{"TINTOREL_LOG", "info"}})));
    std::optional<testing::CodexStandin> standin;
    if (with_codex) standin.emplace(2);
    const std::uint16_t port = standin ? standin->port() : testing::unused_port();
    testing::write_file(home / "config/com.tintorel.mivo/settings.json",
                        R"({"cdpPort": )" + std::to_string(port) + R"(, "appliedThemeId": "midnight-ink"})");
    testing::ChildProcess agent({TINTOREL_BINARY, "agent"}, home / "agent.out");
    const auto log = home / "state/com.tintorel.mivo/logs/tintorel.log";
    const std::string settled = with_codex ? "follows Codex into 2 new page(s)" : "CDP monitor started";
    const bool ready = testing::eventually([&] {
      return std::filesystem::exists(log) && testing::read_file(log).contains(settled);
    }, std::chrono::seconds(60));
    if (!ready) {
      state.SkipWithError("the agent did not settle");
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the injection's work ends

    const double cpu_before = cpu_seconds(agent.pid());
    std::this_thread::sleep_for(period);
    const double cpu = cpu_seconds(agent.pid()) - cpu_before;
    const double memory = rollup_mb(agent.pid(), "Rss");
    const double percent = 100.0 * cpu / static_cast<double>(period.count());
    state.counters["resident_mb"] = memory;
    state.counters["ratio_to_goal_30mb"] = memory / memory_goal_mb;
    state.counters["anonymous_mb"] = rollup_mb(agent.pid(), "Anonymous");
    state.counters["cpu_percent_of_one_core"] = percent;
    state.counters["ratio_to_goal_0.1pct"] = percent / cpu_goal_percent;
  }
}

void agent_idle_without_codex(benchmark::State& state) { measure(state, false); }
void agent_idle_holding_two_themed_pages(benchmark::State& state) { measure(state, true); }

BENCHMARK(agent_idle_without_codex)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(agent_idle_holding_two_themed_pages)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
