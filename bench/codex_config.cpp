// Writing a theme into Codex's config and restoring it, on a config of 1 MiB with
// 10,000 lines, beside a floor measured in the same run: reading the file and writing
// it back through a temporary file and a rename (the least one edit can do). Goal:
// write + restore <= 3 x floor. Beside it the first apply to a config without a
// [desktop] table, which also keeps the backup. Then the same at 10 MiB: the text
// model is linear when ten times the text takes about ten times as long.
// Times are the best of several rounds, in CPU time (the machine is shared) and, beside
// it, wall time. Every round gets its big buffers afresh from the system, and on a
// virtual machine where page faults are dear that dominates; run with
// MALLOC_TRIM_THRESHOLD_=1000000000 MALLOC_MMAP_THRESHOLD_=1000000000 to see the work
// without the allocator handing pages back between rounds.
#include "codex_config/restore_codex_appearance.hpp"
#include "cpu_clock.hpp"
#include "codex_config/write_codex_appearance.hpp"
#include "platform/atomic_write.hpp"
#include "platform/whole_file.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace tintorel;
namespace fs = std::filesystem;

struct Cost {
  double cpu = 0;
  double wall = 0;
};

// The cost of the cheapest of `rounds` calls of `work`, after one that is not counted:
// on a shared machine the neighbours only ever add time.
template <class Work>
Cost per_call(int rounds, Work work) {
  work();
  Cost best{.cpu = 1e9, .wall = 1e9};
  for (int i = 0; i < rounds; ++i) {
    const double cpu_start = bench::cpu_seconds();
    const auto wall_start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
    best.cpu = std::min(best.cpu, bench::cpu_seconds() - cpu_start);
    best.wall = std::min(best.wall, wall.count());
  }
  return best;
}

// A config of `lines` lines of about 105 bytes: tables of settings, multi-line strings
// and arrays, and with `desktop` the [desktop] table in the middle.
std::string config_text(int lines, bool desktop) {
  const std::string filler(92, 'x');
  std::string text = "model = \"o3\"\n";
  for (int i = 1; i < lines; i += 10) {
    if (desktop && i == 1 + 10 * (lines / 20)) {
      text += "[desktop]\nappearanceTheme = \"light\"\nappearanceLightCodeThemeId = \"codex\"\n";
      i += 3;
    }
    text += fmt::format("[table{:06}] # {}\n", i, filler);
    text += fmt::format("name = \"{}{:08}\"\n", filler, i);
    text += fmt::format("path = '{}'\n", filler);
    text += fmt::format("note = \"\"\" # {}\n[not.a.table] {}\n\"\"\"\n", filler, filler);
    text += fmt::format("list = [ # {}\n  \"{}\",\n  [1, 2], # {}\n]\n", filler, filler, filler);
    text += fmt::format("# {}\n", filler);
  }
  return text;
}

struct Figures {
  double size_mib;
  Cost floor, edit, model, first_apply;
};

// The cheapest of `rounds` first applies: each to a config without [desktop] and
// without a backup, put back before the round.
Cost first_apply(const fs::path& folder, const std::string& text, const package::BaseTheme& theme, int rounds) {
  const fs::path config = folder / "first.toml";
  const fs::path backup = folder / "first.before.toml";
  Cost best{.cpu = 1e9, .wall = 1e9};
  for (int i = 0; i <= rounds; ++i) {
    if (!platform::write_whole_file(config, text)) std::abort();
    fs::remove(backup);
    const double cpu_start = bench::cpu_seconds();
    const auto wall_start = std::chrono::steady_clock::now();
    const auto update = app::write_codex_appearance("bench", theme, config, backup);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
    if (!update || !update->config_changed) std::abort();
    if (i == 0) continue;  // the first round warms up
    best.cpu = std::min(best.cpu, bench::cpu_seconds() - cpu_start);
    best.wall = std::min(best.wall, wall.count());
  }
  return best;
}

Figures measure(const fs::path& folder, int lines, int rounds) {
  const fs::path config = folder / "config.toml";
  const fs::path backup = folder / "config.before.toml";
  const fs::path floor_file = folder / "floor.toml";
  const std::string text = config_text(lines, true);
  std::ofstream(config, std::ios::binary) << text;
  std::ofstream(floor_file, std::ios::binary) << text;
  package::BaseTheme theme;
  theme.mode = "dark";

  const Cost floor = per_call(rounds, [&] {
    const auto read = platform::read_whole_file(floor_file);
    if (!read || !platform::write_atomically(floor_file, *read)) std::abort();
  });
  const Cost edit = per_call(rounds, [&] {
    if (!app::write_codex_appearance("bench", theme, config, backup)) std::abort();
    if (!app::restore_codex_appearance(config, backup)) std::abort();
  });
  const app::AppearanceLines theme_lines = app::appearance_lines(theme);
  const Cost model = per_call(rounds, [&] {
    const auto written = app::config_with_appearance(text, theme_lines);
    if (!written || !app::config_restored(written->text, text)) std::abort();
  });
  const Cost first = first_apply(folder, config_text(lines, false), theme, rounds);
  const double size_mib = static_cast<double>(text.size()) / (1 << 20);
  return Figures{.size_mib = size_mib, .floor = floor, .edit = edit, .model = model, .first_apply = first};
}

void print(const Figures& f, int lines) {
  fmt::print("{:6} lines, {:5.2f} MiB: floor {:7.2f} ms cpu {:7.2f} ms wall; write + restore {:7.2f} ms cpu "
             "{:7.2f} ms wall = {:.2f} x floor cpu, {:.2f} x floor wall (goal <= 3)\n",
             lines, f.size_mib, f.floor.cpu * 1e3, f.floor.wall * 1e3, f.edit.cpu * 1e3, f.edit.wall * 1e3,
             f.edit.cpu / f.floor.cpu, f.edit.wall / f.floor.wall);
  fmt::print("{:6} lines: the text model alone (write + restore in memory) {:7.2f} ms cpu\n", lines, f.model.cpu * 1e3);
  fmt::print("{:6} lines: first apply to a config without [desktop] {:7.2f} ms cpu {:7.2f} ms wall = {:.2f} x floor "
             "cpu, {:.2f} x floor wall\n",
             lines, f.first_apply.cpu * 1e3, f.first_apply.wall * 1e3, f.first_apply.cpu / f.floor.cpu,
             f.first_apply.wall / f.floor.wall);
}

}  // namespace

int main() {
  const fs::path folder = fs::temp_directory_path() / fmt::format("tintorel-config-bench-{}", ::getpid());
  fs::create_directories(folder);
  const Figures small = measure(folder, 10'000, 30);
  print(small, 10'000);
  const Figures large = measure(folder, 100'000, 6);
  print(large, 100'000);
  fmt::print("10 x the text: write + restore takes {:.1f} x as long, the text model {:.1f} x (cpu; linear: about 10)\n",
             large.edit.cpu / small.edit.cpu, large.model.cpu / small.model.cpu);
  fs::remove_all(folder);
}
