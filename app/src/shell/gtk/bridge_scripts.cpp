#include "shell/gtk/bridge_scripts.hpp"

#include "shell/gtk/page_scheme.hpp"

#include <fmt/format.h>

namespace tintorel::app {
namespace {

// Both worlds share the document, not their globals: calls, answers and events cross
// as DOM events carrying JSON text.
constexpr std::string_view call_event = "tintorel-bridge-call";
constexpr std::string_view answer_event = "tintorel-bridge-answer";
constexpr std::string_view events_event = "tintorel-bridge-events";

constexpr std::string_view page_world_template = R"js((() => {{
  if (window.top !== window || location.protocol !== '{scheme}:') return;
  const pending = new Map();
  const listeners = new Map();
  let lastId = 0;
  const call = (message) => new Promise((resolve, reject) => {{
    const id = ++lastId;
    let detail;
    try {{
      detail = JSON.stringify({{ ...message, id }});
    }} catch (error) {{
      reject(String(error));
      return;
    }}
    pending.set(id, {{ resolve, reject }});
    document.dispatchEvent(new CustomEvent('{call}', {{ detail }}));
  }});
  document.addEventListener('{answer}', (event) => {{
    const answer = JSON.parse(event.detail);
    const waiting = pending.get(answer.id);
    if (!waiting) return;
    pending.delete(answer.id);
    if (answer.ok) waiting.resolve(answer.value);
    else waiting.reject(answer.error);
  }});
  document.addEventListener('{events}', (event) => {{
    for (const [name, payload] of JSON.parse(event.detail)) {{
      for (const handler of [...(listeners.get(name) ?? [])]) {{
        try {{ handler(payload); }} catch (error) {{ console.error(error); }}
      }}
    }}
  }});
  const currentWindow = Object.freeze({{
    startDragging: () => call({{ kind: 'window', operation: 'start_dragging' }}),
    toggleMaximize: () => call({{ kind: 'window', operation: 'toggle_maximize' }}),
  }});
  Object.defineProperty(window, '{global}', {{
    value: Object.freeze({{
      invoke: (name, args = {{}}) => call({{ kind: 'invoke', name, arguments: args }}),
      listen: (name, handler) => {{
        if (!listeners.has(name)) listeners.set(name, new Set());
        listeners.get(name).add(handler);
        return call({{ kind: 'listen', event: name }}).then(() => () => listeners.get(name).delete(handler));
      }},
      window: Object.freeze({{ getCurrentWindow: () => currentWindow }}),
    }}),
  }});
}})();)js";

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
  return fmt::format(page_world_template, fmt::arg("scheme", page_scheme), fmt::arg("call", call_event),
                     fmt::arg("answer", answer_event), fmt::arg("events", events_event),
                     fmt::arg("global", bridge_global));
}

std::string bridge_world_script() {
  return fmt::format(bridge_world_template, fmt::arg("scheme", page_scheme), fmt::arg("handler", bridge_handler),
                     fmt::arg("call", call_event), fmt::arg("answer", answer_event),
                     fmt::arg("events", events_event));
}

std::string deliver_events_script(const std::string& batch) {
  return fmt::format("globalThis.__tintorelDeliver?.({});", batch);
}

}  // namespace tintorel::app
