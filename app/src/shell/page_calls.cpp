/*
 * Checks one JSON message from the page and turns it into a window operation, an event
 * subscription or a command. The first two are answered at once through the return value, while a
 * command's outcome travels through the function that `later` gives. Calls of the wrong shape come
 * back as errors, and answer_of wraps either kind of outcome for the page.
 */
#include "shell/page_calls.hpp"

#include "json/strict_parse.hpp"

namespace tintorel::app {
namespace {

CallOutcome refused(const char* why) { return std::unexpected(std::string(why)); }

}  // namespace

std::optional<CallOutcome> answer_call(std::string_view text, const PageCallTargets& targets,
                                       const std::function<std::function<void(CallOutcome)>()>& later) {
  const auto call = json::parse_strict(text);
  if (!call || !call->is_object()) return refused("the bridge received a malformed call");
  const boost::json::object& fields = call->as_object();
  const boost::json::value* kind = fields.if_contains("kind");
  if (kind == nullptr || !kind->is_string()) return refused("the bridge received a malformed call");

  if (*kind == "window") {
    const boost::json::value* operation = fields.if_contains("operation");
    // An operation that is not a string, such as 5, equals neither name and ends in the refusal.
    if (operation != nullptr && *operation == "start_dragging") targets.window.start_dragging();
    else if (operation != nullptr && *operation == "toggle_maximize") targets.window.toggle_maximize();
    else return refused("the window has no such operation");
    // A success with JSON null as its value, unlike std::nullopt below, which says that no outcome
    // exists yet.
    return nullptr;
  }
  if (*kind == "listen") {
    const boost::json::value* event = fields.if_contains("event");
    if (event == nullptr || !event->is_string()) return refused("listen needs an event name");
    targets.listen(std::string(event->as_string()));
    return nullptr;
  }
  if (*kind != "invoke") return refused("the bridge received a malformed call");

  const boost::json::value* name = fields.if_contains("name");
  if (name == nullptr || !name->is_string()) return refused("invoke needs a command name");
  // Tested before later() is called, so a refused call is answered here and leaves no second
  // answer outstanding.
  if (!targets.commands) return refused("Tintorel is still starting; try again in a moment");
  const boost::json::value* arguments = fields.if_contains("arguments");
  // Left-out arguments become an empty object, so a command called with a name alone gets {}.
  targets.commands(std::string(name->as_string()), arguments != nullptr ? *arguments : boost::json::object(), later());
  return std::nullopt;
}

boost::json::object answer_of(const CallOutcome& outcome) {
  if (outcome) return {{"ok", true}, {"value", *outcome}};
  return {{"ok", false}, {"error", outcome.error()}};
}

}  // namespace tintorel::app
