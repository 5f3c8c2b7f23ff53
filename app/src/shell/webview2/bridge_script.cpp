#include "shell/webview2/bridge_script.hpp"

#include "shell/page_calls.hpp"
#include "shell/webview2/page_origin.hpp"

#include <fmt/format.h>

namespace tintorel::app {
namespace {

constexpr std::string_view script_template = R"js((() => {{
  const webview = window.chrome && window.chrome.webview;
  if (window.top !== window || location.origin !== '{origin}' || !webview) return;
  const pending = new Map();
  const listeners = new Map();
  let lastId = 0;
  const call = (message) => new Promise((resolve, reject) => {{
    const id = ++lastId;
    let text;
    try {{
      text = JSON.stringify({{ ...message, id }});
    }} catch (error) {{
      reject(String(error));
      return;
    }}
    pending.set(id, {{ resolve, reject }});
    webview.postMessage(JSON.parse(text));
  }});
  webview.addEventListener('message', (event) => {{
    const data = event.data;
    if (data && data.answer) {{
      const waiting = pending.get(data.answer.id);
      if (!waiting) return;
      pending.delete(data.answer.id);
      if (data.answer.ok) waiting.resolve(data.answer.value);
      else waiting.reject(data.answer.error);
    }} else if (data && Array.isArray(data.events)) {{
      for (const [name, payload] of data.events) {{
        for (const handler of [...(listeners.get(name) ?? [])]) {{
          try {{ handler(payload); }} catch (error) {{ console.error(error); }}
        }}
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

}  // namespace

std::string bridge_script() {
  return fmt::format(script_template, fmt::arg("origin", page_origin), fmt::arg("global", bridge_global));
}

}  // namespace tintorel::app
