#pragma once

#include "cdp/session.hpp"
#include "inject/theme_payload.hpp"
#include "inject/theme_record.hpp"
#include "runtime/runtime.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tintorel::testing {

// A valid 1 × 1 PNG as a data URL.
inline constexpr const char* tiny_png =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

// A small theme for the page scripts: id "dusk", the given version, a style sheet that
// leaves a mark the tests can read back.
inject::ThemeRecord dusk_theme(std::uint32_t version = 1);
inline constexpr const char* dusk_css = ".tintorel-codex-skin body { outline: 3px solid rgb(1, 2, 3); }";
boost::json::object dusk_images();
// The apply payload for dusk_theme(version).
std::string dusk_payload(std::uint32_t version = 1);

// The built-in themes as the build packed them, rendered as the engine sends them, by
// file name.
std::vector<inject::RenderedTheme> rendered_builtin_themes();

// A payload as one expression, for a test that evaluates it in a page itself: the
// pictures script first, then the apply script, in the order a new document runs them.
std::string one_script(const inject::ThemePayload& payload);

// A test's own DevTools session to one page, for reading and poking its state.
class PageProbe {
 public:
  PageProbe(Runtime& runtime, const cdp::CdpTarget& target);
  ~PageProbe();

  // The value of an expression; fails the test on a DevTools error.
  boost::json::value eval(const std::string& expression);
  // Polls an expression until it is true; false when it is not within `limit`.
  bool wait_until(const std::string& expression, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Reloads the page and waits until Codex's shell is back.
  void reload();
  // Has the page run `source` in every new document, for as long as this probe lives.
  void run_on_new_documents(const std::string& source);
  // Lays the page out as in a window of this size (CSS pixels), for as long as this
  // probe lives; the page gets a resize event as from a window.
  void resize(int width, int height);

 private:
  Runtime& runtime_;
  cdp::CdpTarget target_;
  std::unique_ptr<cdp::CdpSession> session_;
};

// Every trace of a theme in the page, as a list of what was found (empty: none):
// elements, classes, data attributes, custom properties and window globals.
inline constexpr const char* theme_traces_js = R"((() => {
  const found = [];
  for (const element of document.querySelectorAll('*')) {
    if (element.id.startsWith('tintorel-')) found.push('#' + element.id);
    for (const name of element.classList) if (/^(tintorel|ovela)-/.test(name)) found.push('.' + name);
    for (const attribute of element.attributes) {
      if (/^data-(tintorel|codex-skin)/.test(attribute.name)) found.push('[' + attribute.name + ']');
    }
    for (let i = 0; i < element.style.length; i++) {
      if (/^--(tintorel|ovela)-/.test(element.style[i])) found.push(element.style[i]);
    }
  }
  for (const name of Object.keys(window)) if (name.startsWith('__TINTOREL')) found.push(name);
  return found;
})())";

}  // namespace tintorel::testing
