// How fast `tintorel dev` shows a save: the time from writing codex.css of a theme
// folder (a copy of the built-in midnight-ink, pictures and all) to the new style in
// both pages of the Codex stand-in, the median of 20 saves
// (TINTOREL_BENCH_ROUNDS sets how many), beside the goal of 300 ms and beside one
// direct re-injection of the same theme through the engine, measured the same way in
// the same run (the least a reload can cost: no watch, no packing, no process hop).
#include "authoring/theme_folder.hpp"
#include "cdp/target_list.hpp"
#include "inject/injection_engine.hpp"
#include "inject/theme_payload.hpp"
#include "package/parse_package.hpp"
#include "package/theme_package.hpp"

#include "child_process.hpp"
#include "codex_standin.hpp"
#include "run_task.hpp"
#include "scoped_env.hpp"
#include "temp_dir.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <thread>

namespace {

using namespace tintorel;
using namespace std::chrono_literals;
using testing::run_task;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double goal_ms = 300;

int rounds() {
  const char* value = std::getenv("TINTOREL_BENCH_ROUNDS");
  return value != nullptr ? std::max(1, std::atoi(value)) : 20;
}

std::string colour(int round) { return fmt::format("rgb({}, {}, {})", round % 250, 7, 11); }

const fs::path theme_source = fs::path(TINTOREL_SOURCE_DIR) / "themes/midnight-ink";

// The theme's own style sheet with one rule that changes every round.
std::string css(int round) {
  return testing::read_file(theme_source / "codex.css") +
         fmt::format(".tintorel-codex-skin body {{ outline: 3px solid {}; }}\n", colour(round));
}

// Sessions of our own to every page, to see the new style arrive.
class Pages {
 public:
  Pages(Runtime& runtime, const std::vector<cdp::CdpTarget>& targets) : runtime_(runtime) {
    for (const auto& target : targets) {
      auto session = run_task(runtime, cdp::CdpSession::connect(target, 10s));
      if (!session) throw std::runtime_error(session.error());
      sessions_.push_back(std::move(*session));
    }
  }
  ~Pages() {
    for (auto& session : sessions_) run_task(runtime_, session->close());
  }

  // Polls every page until its body's outline has `expected`; throws after 10 s.
  void wait_for(const std::string& expected) {
    const std::string expression = "getComputedStyle(document.body).outlineColor === '" + expected + "'";
    const auto deadline = Clock::now() + 10s;
    for (auto& session : sessions_) {
      while (true) {
        auto shown = run_task(runtime_, session->evaluate(expression));
        if (shown && shown->is_bool() && shown->get_bool()) break;
        if (Clock::now() > deadline) throw std::runtime_error("the new style did not arrive within 10 s");
        std::this_thread::sleep_for(1ms);
      }
    }
  }

 private:
  Runtime& runtime_;
  std::vector<std::unique_ptr<cdp::CdpSession>> sessions_;
};

// The median of `rounds()` runs of `change(round)` until `pages` show that round's style.
double median_ms(Pages& pages, const std::function<void(int)>& change) {
  std::vector<double> times;
  for (int round = 1; round <= rounds(); ++round) {
    const auto start = Clock::now();
    change(round);
    pages.wait_for(colour(round));
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

inject::RenderedTheme rendered_folder(const fs::path& folder) {
  auto text = authoring::pack_theme_folder(folder);
  if (!text) throw std::runtime_error(text.error());
  auto file = package::parse_package_text(*text);
  if (!file) throw std::runtime_error(file.error());
  auto package = package::theme_package_of(std::move(*file), folder);
  if (!package) throw std::runtime_error(package.error());
  auto rendered = inject::render_theme(*package);
  if (!rendered) throw std::runtime_error(rendered.error());
  return std::move(*rendered);
}

void write_folder(const fs::path& folder) {
  fs::copy(theme_source, folder, fs::copy_options::recursive);
  testing::write_file(folder / "codex.css", css(0));
}

// One re-injection through the engine's held sessions per round, in this process.
double direct_reinjection_ms(Runtime& runtime, Pages& pages, std::uint16_t port, const fs::path& folder) {
  inject::EarlyScriptRegistry registry;
  auto first = rendered_folder(folder);
  auto applied = run_task(runtime, inject::inject_theme(registry, port, 120s, first.payload, first.record));
  if (!applied) throw std::runtime_error(applied.error());
  const double median = median_ms(pages, [&](int round) {
    testing::write_file(folder / "codex.css", css(round));
    auto theme = rendered_folder(folder);
    auto again = run_task(runtime, inject::reinject_theme(registry, port, 120s, theme.payload, theme.record));
    if (!again) throw std::runtime_error(again.error());
  });
  run_task(runtime, inject::remove_injected_theme(registry, port, 120s));
  return median;
}

// Saves of codex.css (written in place) while `tintorel dev` watches the folder.
double dev_reload_ms(Pages& pages, std::uint16_t port, const fs::path& folder, const fs::path& home) {
  testing::write_file(folder / "codex.css", css(0));
  testing::ChildProcess dev({TINTOREL_BINARY, "dev", folder.string(), "--port", std::to_string(port)},
                            home / "dev.log");
  pages.wait_for(colour(0));
  for (int i = 0; i < 200 && testing::read_file(home / "dev.log").find("Ctrl-C") == std::string::npos; ++i) {
    std::this_thread::sleep_for(50ms);
  }
  const double median = median_ms(pages, [&](int round) { std::ofstream(folder / "codex.css") << css(round); });
  dev.stop();
  return median;
}

}  // namespace

int main() {
  testing::TempDir home;
  // The program's per-user folders and log stay in the temporary folder.
  testing::ScopedEnv env({{"XDG_CONFIG_HOME", (home / "config").string()},
                          {"XDG_DATA_HOME", (home / "data").string()},
                          {"XDG_STATE_HOME", (home / "state").string()},
                          {"TINTOREL_LOG", "warn"}});
  testing::CodexStandin standin(2);
  Runtime runtime;
  auto targets = run_task(runtime, cdp::list_codex_targets(standin.port(), 10s));
  if (!targets) {
    fmt::print(stderr, "{}\n", targets.error());
    return 1;
  }
  const fs::path folder = home / "harbour";
  write_folder(folder);
  Pages pages(runtime, *targets);

  const double direct = direct_reinjection_ms(runtime, pages, standin.port(), folder);
  const double dev = dev_reload_ms(pages, standin.port(), folder, home.path());
  fmt::print("dev reload, save to new style in {} pages: median {:.0f} ms of {} saves (goal {:.0f} ms); "
             "direct re-injection through the engine {:.0f} ms; ratio {:.2f}x\n",
             targets->size(), dev, rounds(), goal_ms, direct, dev / direct);
}
