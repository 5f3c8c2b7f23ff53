#include "shell/gtk/page_bridge.hpp"

#include "json/strict_parse.hpp"
#include "shell/gtk/bridge_scripts.hpp"
#include "shell/gtk/page_scheme.hpp"

#include <boost/json/serialize.hpp>

namespace tintorel::app {
namespace {

// A page's call waiting for its command: settled once, on the GTK thread.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::string answer;
};

std::string answer_text(const CallOutcome& outcome) {
  if (outcome) return boost::json::serialize(boost::json::object{{"ok", true}, {"value", *outcome}});
  return boost::json::serialize(boost::json::object{{"ok", false}, {"error", outcome.error()}});
}

void send(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& answer) {
  JSCValue* value = jsc_value_new_string(context, answer.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

gboolean send_pending(gpointer data) {
  auto* pending = static_cast<PendingReply*>(data);
  send(pending->reply, pending->context, pending->answer);
  webkit_script_message_reply_unref(pending->reply);
  g_object_unref(pending->context);
  delete pending;
  return G_SOURCE_REMOVE;
}

// `world` null: the page's own world.
void install_script(WebKitUserContentManager* manager, const std::string& source, const char* world) {
  constexpr auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
  constexpr auto time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
  WebKitUserScript* script =
      world == nullptr ? webkit_user_script_new(source.c_str(), frames, time, nullptr, nullptr)
                       : webkit_user_script_new_for_world(source.c_str(), frames, time, world, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

PageBridge::PageBridge(WebKitWebView* view, PageEvents& events, WindowOperations window)
    : view_(view), events_(events), window_(std::move(window)) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  install_script(manager, page_world_script(), nullptr);
  install_script(manager, bridge_world_script(), bridge_world);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, bridge_handler, bridge_world);
  const std::string signal = std::string("script-message-with-reply-received::") + bridge_handler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), this);
}

void PageBridge::connect(CommandCall commands) { commands_ = std::move(commands); }

gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                gpointer self) {
  auto& bridge = *static_cast<PageBridge*>(self);
  const char* uri = webkit_web_view_get_uri(bridge.view_);
  std::optional<CallOutcome> outcome = std::unexpected(std::string("the window answers only its own page"));
  if (uri != nullptr && is_page_address(uri) && jsc_value_is_string(message)) {
    char* text = jsc_value_to_string(message);
    outcome = bridge.answer(text, message, reply);
    g_free(text);
  }
  if (outcome) send(reply, jsc_value_get_context(message), answer_text(*outcome));
  return TRUE;
}

std::optional<CallOutcome> PageBridge::answer(const std::string& text, JSCValue* message, WebKitScriptMessageReply* reply) {
  const auto call = json::parse_strict(text);
  if (!call || !call->is_object()) return std::unexpected(std::string("the bridge received a malformed call"));
  const boost::json::object& fields = call->as_object();
  const boost::json::value* kind = fields.if_contains("kind");
  if (kind == nullptr || !kind->is_string()) return std::unexpected(std::string("the bridge received a malformed call"));

  if (*kind == "window") {
    const boost::json::value* operation = fields.if_contains("operation");
    if (operation != nullptr && *operation == "start_dragging") window_.start_dragging();
    else if (operation != nullptr && *operation == "toggle_maximize") window_.toggle_maximize();
    else return std::unexpected(std::string("the window has no such operation"));
    return nullptr;
  }
  if (*kind == "listen") {
    const boost::json::value* event = fields.if_contains("event");
    if (event == nullptr || !event->is_string()) return std::unexpected(std::string("listen needs an event name"));
    events_.listen(std::string(event->as_string()));
    return nullptr;
  }
  if (*kind != "invoke") return std::unexpected(std::string("the bridge received a malformed call"));

  const boost::json::value* name = fields.if_contains("name");
  if (name == nullptr || !name->is_string()) return std::unexpected(std::string("invoke needs a command name"));
  if (!commands_) return std::unexpected(std::string("Tintorel is still starting; try again in a moment"));
  const boost::json::value* arguments = fields.if_contains("arguments");
  auto* pending = new PendingReply{webkit_script_message_reply_ref(reply),
                                   JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))), {}};
  commands_(std::string(name->as_string()), arguments != nullptr ? *arguments : boost::json::object(),
            [pending](CallOutcome outcome) {
              pending->answer = answer_text(outcome);
              g_idle_add(send_pending, pending);
            });
  return std::nullopt;
}

}  // namespace tintorel::app
