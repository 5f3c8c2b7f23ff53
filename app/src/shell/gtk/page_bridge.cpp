/*
 * Carries calls from the page to the window and back. The constructor installs one script in each
 * world and registers the handler with the bridge world. on_message checks the sender, lets
 * answer_call handle the text, and either replies at once or leaves a PendingReply for the command
 * to settle. A later answer returns through an idle callback, so WebKit and JavaScriptCore objects
 * are used on the GTK thread.
 */
#include "shell/gtk/page_bridge.hpp"

#include "shell/gtk/bridge_scripts.hpp"
#include "shell/gtk/page_scheme.hpp"

#include <boost/json/serialize.hpp>

namespace tintorel::app {
namespace {

// A page's call waiting for its command: settled once, on the GTK thread.
struct PendingReply {
  // Both pointers are references of their own, taken in on_message and released in send_pending,
  // because the reply has to outlive the signal that brought it.
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::string answer;
};

std::string answer_text(const CallOutcome& outcome) { return boost::json::serialize(answer_of(outcome)); }

void send(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& answer) {
  JSCValue* value = jsc_value_new_string(context, answer.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

gboolean send_pending(gpointer data) {
  auto* pending = static_cast<PendingReply*>(data);
  // Sent before the references are released, since building the value needs the context. The
  // request is deleted here, so it must not be queued twice.
  send(pending->reply, pending->context, pending->answer);
  webkit_script_message_reply_unref(pending->reply);
  g_object_unref(pending->context);
  delete pending;
  return G_SOURCE_REMOVE;
}

// `world` null: the page's own world.
void install_script(WebKitUserContentManager* manager, const std::string& source, const char* world) {
  // Top frame only, so embedded frames get neither script; at document start, so the bridge is in
  // place before the page's scripts run.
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
  // The signal's detail limits on_message to messages posted to this handler's name.
  const std::string signal = std::string("script-message-with-reply-received::") + bridge_handler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), this);
}

void PageBridge::connect(CommandCall commands) { commands_ = std::move(commands); }

gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                gpointer self) {
  auto& bridge = *static_cast<PageBridge*>(self);
  const char* uri = webkit_web_view_get_uri(bridge.view_);
  // The refusal is the starting value, so a foreign address, a missing one or a message that is
  // not a string is still answered with an error.
  std::optional<CallOutcome> outcome = std::unexpected(std::string("the window answers only its own page"));
  if (uri != nullptr && is_page_address(uri) && jsc_value_is_string(message)) {
    char* text = jsc_value_to_string(message);
    const PageCallTargets targets{bridge.window_, [&bridge](std::string event) { bridge.events_.listen(std::move(event)); },
                                  bridge.commands_};
    // The callback given here creates the pending reply only when answer_call asks for one. An
    // empty outcome then means the answer comes later, and nothing is sent below.
    outcome = answer_call(text, targets, [message, reply]() -> std::function<void(CallOutcome)> {
      auto* pending = new PendingReply{webkit_script_message_reply_ref(reply),
                                       JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))), {}};
      // May run on a command's thread, so it only stores the text and queues send_pending. A
      // second call would use a request already freed, which is why settle must be called once.
      return [pending](CallOutcome later) {
        pending->answer = answer_text(later);
        g_idle_add(send_pending, pending);
      };
    });
    g_free(text);
  }
  if (outcome) send(reply, jsc_value_get_context(message), answer_text(*outcome));
  // TRUE tells WebKit the reply is taken care of, including when it is still pending.
  return TRUE;
}

}  // namespace tintorel::app
