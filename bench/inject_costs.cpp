// What a theme costs Codex, measured on the Codex stand-in in Chromium:
//   1. idle script and task time of a themed page beside the same page unthemed, the
//      least of three windows each: with a minimal theme (goal: at most 0.25 ms/s of
//      script more) and with each built-in theme (goal: at most 1 ms/s more);
//   2. one re-apply after a DOM change on a page of about 5,000 elements, beside one
//      querySelectorAll('*') walk of the same page;
//   3. inject_theme of a 5 MB payload into two pages, beside its own fixed pauses: with
//      the picture apart from the apply script, as the apply flow sends it, and inside.
// TINTOREL_BENCH_SECONDS sets the length of an idle window (default 15 s: five re-renders
// of the stand-in and three of the theme's 5-second checks); 1 for a smoke run.
#include "cdp/target_list.hpp"
#include "inject/injection_engine.hpp"
#include "inject/page_scripts.hpp"
#include "inject/script_templates.hpp"
#include "inject/theme_payload.hpp"

#include "codex_standin.hpp"
#include "run_task.hpp"
#include "theme_fixture.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <thread>
#include <vector>

namespace {

using namespace tintorel;
using namespace std::chrono_literals;
using testing::run_task;

std::chrono::seconds idle_window() {
  const char* seconds = std::getenv("TINTOREL_BENCH_SECONDS");
  return std::chrono::seconds(seconds != nullptr ? std::atoi(seconds) : 15);
}

struct Busy {
  double script = 0;  // ms of script per second
  double task = 0;    // ms of tasks per second
};

// Script and task time the page spent over `window`, from Performance.getMetrics.
Busy busy_time(Runtime& runtime, cdp::CdpSession& session, std::chrono::seconds window) {
  const auto metrics = [&] {
    auto reply = run_task(runtime, session.call("Performance.getMetrics", {}, 10s));
    std::map<std::string, double> values;
    if (!reply) return values;
    for (const auto& metric : reply->at("metrics").as_array()) {
      values[std::string(metric.at("name").as_string())] = metric.at("value").to_number<double>();
    }
    return values;
  };
  auto before = metrics();
  std::this_thread::sleep_for(window);
  auto after = metrics();
  const double seconds = static_cast<double>(window.count());
  return {(after["ScriptDuration"] - before["ScriptDuration"]) * 1000 / seconds,
          (after["TaskDuration"] - before["TaskDuration"]) * 1000 / seconds};
}

// The least of three windows. Other work on the machine can only lengthen a window's
// figures (a page thread preempted inside a script counts as script time), never
// shorten them, so the least is nearest the page's own cost.
Busy least_busy_time(Runtime& runtime, cdp::CdpSession& session, std::chrono::seconds window) {
  Busy least{.script = std::numeric_limits<double>::max(), .task = std::numeric_limits<double>::max()};
  for (int round = 0; round < 3; ++round) {
    const Busy busy = busy_time(runtime, session, window);
    least = {std::min(least.script, busy.script), std::min(least.task, busy.task)};
  }
  return least;
}

void idle_cost(Runtime& runtime, const cdp::CdpTarget& target, std::uint16_t port) {
  auto session = run_task(runtime, cdp::CdpSession::connect(target, 10s));
  if (!session) throw std::runtime_error(session.error());
  run_task(runtime, (*session)->call("Performance.enable", {}, 10s));
  const auto window = idle_window();
  const Busy plain = least_busy_time(runtime, **session, window);
  fmt::print("idle page, least of 3 windows of {} s: unthemed script {:.2f} ms/s, tasks {:.2f} ms/s\n", window.count(),
             plain.script, plain.task);

  const auto themed_cost = [&](const inject::RenderedTheme& theme) {
    inject::EarlyScriptRegistry registry;
    auto injected = run_task(runtime, inject::inject_theme(registry, port, 120s, theme.payload, theme.record));
    if (!injected) throw std::runtime_error(injected.error());
    std::this_thread::sleep_for(1s);
    const Busy themed = least_busy_time(runtime, **session, window);
    fmt::print("  themed with {}: script {:.2f} ms/s ({:+.2f} ms/s), tasks {:.2f} ms/s ({:+.2f} ms/s)\n", theme.record.id,
               themed.script, themed.script - plain.script, themed.task, themed.task - plain.task);
    run_task(runtime, inject::remove_injected_theme(registry, port, 120s));
  };
  themed_cost({.record = testing::dusk_theme(1), .payload = testing::dusk_payload(1)});
  for (const auto& theme : testing::rendered_builtin_themes()) themed_cost(theme);
  run_task(runtime, (*session)->close());
}

void ensure_cost(Runtime& runtime, const cdp::CdpTarget& target) {
  testing::PageProbe page(runtime, target);
  page.reload();
  page.eval(R"((() => {
    const bulk = document.createElement('section');
    for (let i = 0; i < 1000; i++) {
      const row = document.createElement('div');
      row.innerHTML = '<span>row</span><b>' + i + '</b><i></i><em></em>';
      bulk.append(row);
    }
    document.querySelector('main').append(bulk);
    return document.querySelectorAll('*').length;
  })())");
  page.eval(testing::dusk_payload(1));
  const auto timing = page.eval(R"((() => {
    const ensure = window.__TINTOREL__.hosts.codex.ensure;
    const runs = 200;
    const time = (work) => { const start = performance.now(); for (let i = 0; i < runs; i++) work(i); return (performance.now() - start) / runs; };
    const marker = document.createElement('div');
    const main = document.querySelector('main');
    const ensureMs = time(() => { main.append(marker); marker.remove(); ensure(); });
    const changeMs = time(() => { main.append(marker); marker.remove(); });
    const walkMs = time(() => document.querySelectorAll('*').length);
    return { elements: document.querySelectorAll('*').length, ensure: ensureMs - changeMs, walk: walkMs };
  })())");
  const double ensure = timing.at("ensure").to_number<double>();
  const double walk = timing.at("walk").to_number<double>();
  fmt::print("re-apply after a DOM change on {} elements: {:.3f} ms; querySelectorAll('*') walk {:.3f} ms; ratio {:.2f}x\n",
             timing.at("elements").to_number<int>(), ensure, walk, ensure / walk);
  page.eval(std::string(inject::page_scripts::restore()));
}

void time_large_inject(Runtime& runtime, std::uint16_t port, const inject::ThemePayload& payload, std::string_view form) {
  const std::size_t bytes = payload.script.size() + (payload.pictures ? payload.pictures->script.size() : 0);
  inject::EarlyScriptRegistry registry;
  const auto start = std::chrono::steady_clock::now();
  auto report = run_task(runtime, inject::inject_theme(registry, port, 120s, payload, testing::dusk_theme(1)));
  const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!report) throw std::runtime_error(report.error());
  // The pause before a page's first verify (the probe passes at once here); the pages
  // pause side by side.
  const double waits = 400.0;
  fmt::print("inject_theme of a {:.1f} MB payload into 2 pages, {}: {:.0f} ms; its own pauses {:.0f} ms; "
             "work beyond them {:.0f} ms; total / pauses {:.2f}x\n",
             static_cast<double>(bytes) / 1e6, form, elapsed, waits, elapsed - waits, elapsed / waits);
  run_task(runtime, inject::remove_injected_theme(registry, port, 120s));
}

void large_inject(Runtime& runtime, std::uint16_t port) {
  // About 5 MB, nearly all of it a picture.
  const std::string picture = "data:image/png;base64," + std::string(5 * 1024 * 1024, 'A');
  // As the apply flow sends it: the picture in a script of its own.
  inject::PictureScript pictures = inject::render_pictures({{"hero", picture}});
  auto apart = inject::render_apply_payload_apart(testing::dusk_theme(1), testing::dusk_css, pictures.key);
  if (!apart) throw std::runtime_error(apart.error());
  time_large_inject(runtime, port, inject::ThemePayload(std::move(*apart), std::move(pictures)), "picture apart");
  // The picture inside the apply script, for comparison.
  auto inside = inject::render_apply_payload(testing::dusk_theme(1), testing::dusk_css, {{"hero", picture}});
  if (!inside) throw std::runtime_error(inside.error());
  time_large_inject(runtime, port, std::move(*inside), "picture inside the apply script");
}

}  // namespace

int main() {
  testing::CodexStandin standin(2);
  Runtime runtime;
  auto targets = run_task(runtime, cdp::list_codex_targets(standin.port(), 10s));
  if (!targets) {
    fmt::print(stderr, "{}\n", targets.error());
    return 1;
  }
  idle_cost(runtime, targets->front(), standin.port());
  ensure_cost(runtime, targets->front());
  large_inject(runtime, standin.port());
}
