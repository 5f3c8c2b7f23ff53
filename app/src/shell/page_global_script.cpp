/*
 * Builds the JavaScript that gives the page its bridge object, by filling a template with the
 * script pieces of a transport. In the page, call numbers each message and keeps its promise until
 * settle gets an answer with that id, while deliver runs the handlers registered for each event.
 */
#include "shell/page_global_script.hpp"

#include "shell/page_calls.hpp"

#include <fmt/format.h>

namespace tintorel::app {
namespace {

// fmt turns doubled braces into single ones; single braces mark the places to fill. The
// transport's pieces use the names text, settle and deliver, so these must not change alone. The
// guard stands inside the function so that its return skips the rest. Arguments that cannot be
// turned into JSON reject the promise before it enters `pending`. deliver loops over a copy of the
// handlers, so one may remove itself while it runs.
constexpr std::string_view global_template = R"js((() => {{
  {guard}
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
    {send}
  }});
  const settle = (answer) => {{
    const waiting = pending.get(answer.id);
    if (!waiting) return;
    pending.delete(answer.id);
    if (answer.ok) waiting.resolve(answer.value);
    else waiting.reject(answer.error);
  }};
  const deliver = (events) => {{
    for (const [name, payload] of events) {{
      for (const handler of [...(listeners.get(name) ?? [])]) {{
        try {{ handler(payload); }} catch (error) {{ console.error(error); }}
      }}
    }}
  }};
  {receive}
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

std::string page_global_script(const PageTransport& transport) {
  // The pieces are inserted as values and not parsed for placeholders, so their own braces stay
  // single.
  return fmt::format(global_template, fmt::arg("guard", transport.guard), fmt::arg("send", transport.send),
                     fmt::arg("receive", transport.receive), fmt::arg("global", bridge_global));
}

}  // namespace tintorel::app
