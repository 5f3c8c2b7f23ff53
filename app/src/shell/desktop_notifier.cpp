/*
 * Shows desktop notifications through a GApplication that lives on a thread with its own GLib
 * context, so button presses are served apart from the window's loop. The constructor waits until
 * that thread has tried to register with the session bus; from then on application is either
 * usable or null, and notify reads it without a lock. notify stores the button's callback under
 * the mutex and passes the sending to the loop's thread. The destructor joins the thread before it
 * releases the loop and context that thread uses.
 */
#include "shell/desktop_notifier.hpp"

#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "state/app_identity.hpp"

#include <gio/gio.h>

#include <fmt/format.h>

#include <future>
#include <mutex>
#include <thread>

namespace tintorel::app {
namespace {

constexpr const char* notification_action_name = "notification-action";
constexpr const char* notification_key = "codex";

// A session bus to reach without starting one: GLib would otherwise try to launch a
// bus of its own for the display.
bool session_bus_known() {
  // Without an address the socket file decides: XDG_RUNTIME_DIR=/run/user/1000 makes this look for
  // /run/user/1000/bus.
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return true;
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && g_file_test(fmt::format("{}/bus", runtime).c_str(), G_FILE_TEST_EXISTS);
}

}  // namespace

struct DesktopNotifier::Loop {
  GMainContext* context = g_main_context_new();
  GMainLoop* main_loop = g_main_loop_new(context, FALSE);
  GApplication* application = nullptr;  // null without a session bus
  std::mutex mutex;
  std::function<void()> action;  // of the latest notification
  std::thread thread;

  static void on_action(GSimpleAction*, GVariant*, gpointer self) {
    auto* loop = static_cast<Loop*>(self);
    std::function<void()> run;
    {
      // The callback is copied out and run unlocked: it may itself call notify, which takes this
      // same mutex.
      std::lock_guard lock(loop->mutex);
      run = loop->action;
    }
    if (run) run();
  }

  // On the loop's thread: the application registers with the bus there, so that its
  // actions arrive on that thread's context.
  void serve(std::promise<void>& ready) {
    g_main_context_push_thread_default(context);
    const std::string id = fmt::format("{}.agent", app_identifier);
    application = g_application_new(id.c_str(), G_APPLICATION_NON_UNIQUE);
    GSimpleAction* simple = g_simple_action_new(notification_action_name, nullptr);
    g_signal_connect(simple, "activate", G_CALLBACK(on_action), this);
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(simple));
    g_object_unref(simple);
    GError* error = nullptr;
    if (!session_bus_known()) {
      log::info(log_targets::program, "no session bus: notifications are only logged");
      g_clear_object(&application);
    } else if (!g_application_register(application, nullptr, &error)) {
      log::warn(log_targets::program, "desktop notifications are unavailable: {}", error->message);
      g_error_free(error);
      g_clear_object(&application);
    }
    // Reached on the failure paths too, with application already cleared; without it the
    // constructor would wait forever.
    ready.set_value();
    g_main_loop_run(main_loop);
    g_clear_object(&application);
    g_main_context_pop_thread_default(context);
  }
};

DesktopNotifier::DesktopNotifier() : loop_(std::make_unique<Loop>()) {
  std::promise<void> ready;
  loop_->thread = std::thread([this, &ready] { loop_->serve(ready); });
  ready.get_future().wait();
}

DesktopNotifier::~DesktopNotifier() {
  g_main_loop_quit(loop_->main_loop);
  loop_->thread.join();
  g_main_loop_unref(loop_->main_loop);
  g_main_context_unref(loop_->context);
}

void DesktopNotifier::notify(Notification notification) {
  log::info(log_targets::program, "notification: {} {}", notification.title, notification.body);
  if (loop_->application == nullptr) return;
  {
    std::lock_guard lock(loop_->mutex);
    // One slot is enough because every notification is sent under notification_key, so a newer one
    // replaces the older. One without an action empties the slot.
    loop_->action = notification.action ? notification.action->run : nullptr;
  }
  GNotification* shown = g_notification_new(notification.title.c_str());
  g_notification_set_body(shown, notification.body.c_str());
  if (notification.action) {
    // The "app." prefix names the application's action group, where serve added the action under
    // its bare name.
    const std::string detailed = fmt::format("app.{}", notification_action_name);
    g_notification_add_button(shown, notification.action->label.c_str(), detailed.c_str());
  }
  struct Send {
    GApplication* application;
    GNotification* notification;
  };
  // The sending may happen after notify has returned, so Send owns the notification, and the
  // destroy callback releases both once the source is done.
  g_main_context_invoke_full(
      loop_->context, G_PRIORITY_DEFAULT,
      +[](gpointer data) {
        auto* send = static_cast<Send*>(data);
        g_application_send_notification(send->application, notification_key, send->notification);
        return G_SOURCE_REMOVE;
      },
      new Send{loop_->application, shown}, +[](gpointer data) {
        auto* send = static_cast<Send*>(data);
        g_object_unref(send->notification);
        delete send;
      });
}

}  // namespace tintorel::app
