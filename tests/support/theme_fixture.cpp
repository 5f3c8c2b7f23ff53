/*
 * Builds theme payloads for tests and drives a page through a DevTools session. The theme helpers
 * turn a small fixed theme or the packaged built-in ones into scripts, throwing when rendering
 * fails. `PageProbe` wraps one session and makes its asynchronous calls blocking by running each
 * on the runtime it was given, which must therefore outlive it.
 */
#include "theme_fixture.hpp"

#include "eventually.hpp"
#include "inject/script_templates.hpp"
#include "package/theme_package.hpp"
#include "library/builtin_themes_dir.hpp"
#include "run_task.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tintorel::testing {

// The tagline holds double quotes and the ribbon a non-ASCII character, so the rendered script has
// to carry both through intact.
inject::ThemeRecord dusk_theme(std::uint32_t version) {
  inject::ThemeRecord theme{.id = "dusk", .display_name = "Dusk", .version = version, .copy = {}};
  theme.copy = {.brand_title = "Dusk", .brand_subtitle = "after hours", .signature = "", .tagline = "quiet \"code\"",
                .project_prefix = "", .project_label = "", .ribbon = "\u2726"};
  return theme;
}

boost::json::object dusk_images() { return {{"hero", tiny_png}, {"hero-2", tiny_png}, {"_x", tiny_png}}; }

std::string dusk_payload(std::uint32_t version) {
  auto payload = inject::render_apply_payload(dusk_theme(version), dusk_css, dusk_images());
  if (!payload) throw std::runtime_error(payload.error());
  return *payload;
}

std::vector<inject::RenderedTheme> rendered_builtin_themes() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(*app::builtin_themes_dir())) {
    if (entry.path().extension() == ".tintorel") files.push_back(entry.path());
  }
  // directory_iterator gives no fixed order; sorting makes the result the same on every run.
  std::sort(files.begin(), files.end());
  std::vector<inject::RenderedTheme> themes;
  for (const auto& file : files) {
    const auto package = package::load_theme_package(file);
    if (!package) throw std::runtime_error(package.error());
    auto rendered = inject::render_theme(*package);
    if (!rendered) throw std::runtime_error(rendered.error());
    themes.push_back(std::move(*rendered));
  }
  return themes;
}

// The ";\n" keeps the two scripts separate statements; a payload without pictures is returned
// unchanged.
std::string one_script(const inject::ThemePayload& payload) {
  return payload.pictures ? payload.pictures->script + ";\n" + payload.script : payload.script;
}

PageProbe::PageProbe(Runtime& runtime, const cdp::CdpTarget& target) : runtime_(runtime), target_(target) {
  auto session = run_task(runtime_, cdp::CdpSession::connect(target_, std::chrono::seconds(10)));
  if (!session) throw std::runtime_error("connect: " + session.error());
  session_ = std::move(*session);
}

PageProbe::~PageProbe() { run_task(runtime_, session_->close()); }

// EXPECT_TRUE records the failure without leaving the method, so after an error the test goes on
// with a JSON null.
boost::json::value PageProbe::eval(const std::string& expression) {
  auto value = run_task(runtime_, session_->evaluate(expression));
  EXPECT_TRUE(value) << expression << "\n" << (value ? "" : value.error());
  return value ? *value : boost::json::value();
}

// An evaluation error or a value that isn't a boolean counts as not yet true, so polling goes on
// while a page reloads. An expression giving 1 would therefore run into the limit; write it to
// give true.
bool PageProbe::wait_until(const std::string& expression, std::chrono::milliseconds limit) {
  return eventually(
      [&] {
        auto value = run_task(runtime_, session_->evaluate(expression));
        return value && value->is_bool() && value->get_bool();
      },
      limit);
}

// Waits for three things in turn: the mark is gone, the document is complete and the main surface
// exists. The closing `true` gives the evaluation a plain value to return.
void PageProbe::reload() {
  // The mark goes with the old document: without it, the new one has come.
  eval("window.__oldDocument = true, location.reload(), true");
  EXPECT_TRUE(wait_until("!window.__oldDocument && document.readyState === 'complete' && "
                         "!!document.querySelector('main.main-surface')"));
}

void PageProbe::resize(int width, int height) {
  // A scale factor of 1 makes one CSS pixel one device pixel.
  boost::json::object metrics{{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}};
  auto done = run_task(runtime_, session_->call("Emulation.setDeviceMetricsOverride", std::move(metrics),
                                                std::chrono::seconds(10)));
  EXPECT_TRUE(done) << (done ? "" : done.error());
}

void PageProbe::run_on_new_documents(const std::string& source) {
  auto added = run_task(runtime_, session_->add_script_on_new_document(source));
  EXPECT_TRUE(added) << (added ? "" : added.error());
}

}  // namespace tintorel::testing
