// Start-up time and memory of the program's window beside a minimal WebKitGTK 6.0
// window (minimal_window) showing the same page, measured in one run on the display
// in DISPLAY (run it under xvfb-run). Time: from starting the process to the page's
// load-finished event, the moment WebKit paints the loaded page. Memory: the resident
// memory of the process and every process under it (WebKit's web and network
// processes) once the page has loaded and settled.
//   TINTOREL_BENCH_ROUNDS   starts of each program (default 5; the median is shown)

#include "child_process.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Sample {
  double seconds;
  double megabytes;
};

// Resident kilobytes of `pid` and all its descendants.
long tree_rss_kb(pid_t root) {
  std::map<pid_t, pid_t> parent;
  std::map<pid_t, long> rss;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream status(entry.path() / "status");
    std::string line;
    const pid_t pid = std::stoi(name);
    while (std::getline(status, line)) {
      if (line.starts_with("PPid:")) parent[pid] = std::stoi(line.substr(5));
      if (line.starts_with("VmRSS:")) rss[pid] = std::stol(line.substr(6));
    }
  }
  long total = 0;
  for (const auto& [pid, kb] : rss) {
    for (pid_t at = pid; at > 1; at = parent.contains(at) ? parent[at] : 0) {
      if (at == root) {
        total += kb;
        break;
      }
    }
  }
  return total;
}

Sample measure(const std::string& program, const tintorel::testing::TempDir& home) {
  const auto log = home / "output.log";
  std::filesystem::remove(log);
  const auto start = Clock::now();
  tintorel::testing::ChildProcess child({program}, log);
  for (;;) {
    std::ifstream output(log);
    const std::string text((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>());
    if (text.find("the page has loaded") != std::string::npos) break;
    if (Clock::now() - start > 60s) {
      std::fprintf(stderr, "%s did not load its page in 60 s:\n%s\n", program.c_str(), text.c_str());
      std::exit(1);
    }
    std::this_thread::sleep_for(5ms);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::this_thread::sleep_for(2s);
  const double megabytes = static_cast<double>(tree_rss_kb(child.pid())) / 1024.0;
  child.stop();
  return {seconds, megabytes};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "window_startup needs a display: run it under xvfb-run\n");
    return 1;
  }
  const char* rounds_text = std::getenv("TINTOREL_BENCH_ROUNDS");
  const int rounds = rounds_text != nullptr ? std::atoi(rounds_text) : 5;
  tintorel::testing::TempDir home;
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  ::setenv("TINTOREL_LOG", "debug", 1);

  std::vector<double> times[2], memory[2];
  const std::string programs[2] = {MINIMAL_WINDOW, TINTOREL_BINARY};
  // Alternating, so that both see the same machine.
  for (int round = 0; round < rounds; ++round) {
    for (int which = 0; which < 2; ++which) {
      const Sample sample = measure(programs[which], home);
      times[which].push_back(sample.seconds);
      memory[which].push_back(sample.megabytes);
    }
  }
  // The program's window starts the background agent (keepThemedWhenClosed is on by
  // default), which outlives it: it goes with the benchmark's home.
  const auto stopped = tintorel::testing::run_process({TINTOREL_BINARY, "agent", "--stop"});
  if (stopped.exit_code != 0) std::fprintf(stderr, "tintorel agent --stop: %s", stopped.err.c_str());
  const double time_ratio = median(times[1]) / median(times[0]);
  const double memory_ratio = median(memory[1]) / median(memory[0]);
  std::printf("start to loaded page: minimal window %.3f s, tintorel %.3f s: %.2fx (goal <= 1.3x)\n",
              median(times[0]), median(times[1]), time_ratio);
  std::printf("resident memory with WebKit's processes: minimal window %.1f MB, tintorel %.1f MB: %.2fx (goal <= 1.2x)\n",
              median(memory[0]), median(memory[1]), memory_ratio);
  return 0;
}
