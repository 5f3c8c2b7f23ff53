/*
 * Builds the JavaScript that links the page to the window across two script worlds. A call leaves
 * the page's world as a DOM event, the bridge world posts its text to the message handler, and the
 * reply comes back as an answer event. Window events go one way, from deliver_events_script
 * through __tintorelDeliver to the page's listener. Both scripts take the event names from the
 * same constants, which keeps the two ends matched.
 */
#include "shell/gtk/bridge_scripts.hpp"

#include "shell/gtk/page_scheme.hpp"
#include "shell/page_global_script.hpp"

#include <fmt/format.h>

namespace tintorel::app {
namespace {

// Both worlds share the document, not their globals: calls, answers and events cross
// as DOM events carrying JSON text.
constexpr std::string_view call_event = "tintorel-bridge-call";
constexpr std::string_view answer_event = "tintorel-bridge-answer";
constexpr std::string_view events_event = "tintorel-bridge-events";

// Doubled braces are fmt's escape for single ones; the single ones are named arguments. The id
// comes after the spread reply, so it wins over any id in it. A rejected post is answered too,
// with ok false, so the call does not stay open.
constexpr std::string_view bridge_world_template = R"js((() => {{
  if (window.top !== window || location.protocol !== '{scheme}:') return;
  const handler = window.webkit.messageHandlers.{handler};
  const answer = (id, reply) =>
    document.dispatchEvent(new CustomEvent('{answer}', {{ detail: JSON.stringify({{ ...JSON.parse(reply), id }}) }}));
  document.addEventListener('{call}', (event) => {{
    const id = JSON.parse(event.detail).id;
    handler.postMessage(event.detail).then(
      (reply) => answer(id, reply),
      (error) => answer(id, JSON.stringify({{ ok: false, error: String(error) }})));
  }});
  globalThis.__tintorelDeliver = (batch) =>
    document.dispatchEvent(new CustomEvent('{events}', {{ detail: JSON.stringify(batch) }}));
}})();)js";

}  // namespace

std::string page_world_script() {
  const std::string guard = fmt::format("if (window.top !== window || location.protocol !== '{}:') return;", page_scheme);
  const std::string send = fmt::format("document.dispatchEvent(new CustomEvent('{}', {{ detail: text }}));", call_event);
  const std::string receive = fmt::format(
      "document.addEventListener('{}', (event) => settle(JSON.parse(event.detail)));\n"
      "  document.addEventListener('{}', (event) => deliver(JSON.parse(event.detail)));",
      answer_event, events_event);
  return page_global_script({.guard = guard, .send = send, .receive = receive});
}

std::string bridge_world_script() {
  return fmt::format(bridge_world_template, fmt::arg("scheme", page_scheme), fmt::arg("handler", bridge_handler),
                     fmt::arg("call", call_event), fmt::arg("answer", answer_event),
                     fmt::arg("events", events_event));
}

std::string deliver_events_script(const std::string& batch) {
  // The ?. skips delivery where the bridge script returned early and defined no function. The
  // batch is pasted in as a literal, not a quoted string, so it must be valid JSON.
  return fmt::format("globalThis.__tintorelDeliver?.({});", batch);
}

}  // namespace tintorel::app
