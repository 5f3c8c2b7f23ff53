/*
 * Runs the GTK application that shows the page in a WebKit view and ties it to the rest of the
 * program. run blocks in the event loop; activation builds the window, view and bridge, then calls
 * setup, and only then loads the page, so commands are connected before the page can call them.
 * Events and log records are queued in events_, and an idle callback on the GTK thread evaluates
 * them in the bridge world. The atomic window_open_ tells other threads whether there is a window
 * to act on.
 */
#include "shell/gtk/gtk_shell.hpp"

#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "shell/gtk/bridge_scripts.hpp"
#include "shell/gtk/page_scheme.hpp"
#include "state/app_identity.hpp"

#include <boost/json/serialize.hpp>
#include <fmt/format.h>
#include <glib-unix.h>

#include <csignal>

namespace tintorel::app {
namespace {

constexpr int window_width = 1180, window_height = 760;
constexpr int minimum_width = 900, minimum_height = 600;
constexpr const char* window_class = "tintorel-main";

// Keeps its source installed, because run removes both signal sources by id afterwards and GLib
// complains about an id that is already gone.
gboolean quit(gpointer application) {
  g_application_quit(G_APPLICATION(application));
  return G_SOURCE_CONTINUE;
}

// GDK wants channels from 0 to 1: 255 becomes 1.0 and 51 becomes 0.2. Alpha is fixed at opaque.
GdkRGBA rgba(Colour colour) {
  return {colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, 1.0f};
}

// Painting away from the GTK thread: the colour travels to it with the shell.
struct PaintRequest {
  GtkShell* shell;
  Colour colour;
};

}  // namespace

// The wake-up given to events_ touches neither GTK nor the page; it only queues deliver_events on
// the default main context, which GLib allows from any thread.
GtkShell::GtkShell(WindowOptions options)
    : options_(options), events_([this] {
        g_idle_add(deliver_events, this);
        return true;
      }) {}

// g_idle_remove_by_data removes one source a call, hence the loop until it finds none. The sources
// it looks for carry a bare pointer to this shell.
GtkShell::~GtkShell() {
  // Work handed to the GTK thread and not done (events to deliver, a present) goes
  // with the window; by now no other thread hands any.
  while (g_idle_remove_by_data(this)) {
  }
  if (window_style_ != nullptr) g_object_unref(window_style_);
  if (application_ != nullptr) g_object_unref(application_);
}

bool GtkShell::display_available() { return gtk_init_check(); }

int GtkShell::run(std::function<CommandCall()> setup) {
  // Kept as a member because activation, which calls it, comes only from inside g_application_run.
  setup_ = std::move(setup);
  const std::string identifier(app_identifier);
  // One window per user is the program's own rule (see SingleInstance), kept with the
  // agent's: GApplication's would need a session bus.
  application_ = gtk_application_new(identifier.c_str(), G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application_, "activate", G_CALLBACK(on_activate), this);
  const guint interrupt = g_unix_signal_add(SIGINT, quit, application_);
  const guint terminate = g_unix_signal_add(SIGTERM, quit, application_);
  const int status = g_application_run(G_APPLICATION(application_), 0, nullptr);
  g_source_remove(interrupt);
  g_source_remove(terminate);
  // Quitting on a signal does not pass through close-request, so the flag is cleared here as well.
  window_open_ = false;
  return status;
}

void GtkShell::on_activate(GtkApplication*, gpointer self) { static_cast<GtkShell*>(self)->open_window(); }

void GtkShell::open_window() {
  window_ = GTK_WINDOW(gtk_application_window_new(application_));
  gtk_window_set_title(window_, std::string(product_name).c_str());
  gtk_window_set_default_size(window_, window_width, window_height);
  gtk_widget_set_size_request(GTK_WIDGET(window_), minimum_width, minimum_height);
  gtk_window_set_resizable(window_, TRUE);
  gtk_widget_add_css_class(GTK_WIDGET(window_), window_class);
  // Returning FALSE lets GTK go on and destroy the window; as the application's only window, its
  // removal ends the event loop. The flag drops first, so other threads stop counting on the
  // window.
  g_signal_connect_swapped(window_, "close-request", G_CALLBACK(+[](GtkShell* shell) {
                             shell->window_open_ = false;
                             return FALSE;
                           }),
                           this);
  // Presses are watched on their way to the page, so that a drag the page asks for
  // starts with the press that began it.
  GtkEventController* presses = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(presses, GTK_PHASE_CAPTURE);
  g_signal_connect(presses, "event", G_CALLBACK(on_window_event), this);
  gtk_widget_add_controller(GTK_WIDGET(window_), presses);

  // The view must exist before the bridge, which adds its scripts to the view's content manager,
  // and the bridge before the load, as scripts injected at document start miss a document already
  // begun.
  view_ = create_view();
  gtk_window_set_child(window_, GTK_WIDGET(view_));
  bridge_ = std::make_unique<PageBridge>(view_, events_, WindowOperations{[this] { start_dragging(); },
                                                                          [this] { toggle_maximize(); }});
  // Set before setup runs, so that a set_background call made from setup is carried out rather
  // than refused as closed.
  window_open_ = true;

  bridge_->connect(setup_());
  webkit_web_view_load_uri(view_, page_address);
  gtk_window_present(window_);
}

WebKitWebView* GtkShell::create_view() {
  WebKitWebContext* context = webkit_web_context_get_default();
  register_page_scheme(context, options_.page, pictures_);
  WebKitNetworkSession* session = webkit_network_session_get_default();
  // An automated view has to belong to the automation session's own network session, so the
  // default one is replaced before the view is created.
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), this);
    session = webkit_web_context_get_network_session_for_automation(context);
  }
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, options_.automation);
  // WebKitGTK's driver cannot click; a script's click on a link stands in for the
  // user's, and needs this to reach the window's policy as a new-window request.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, options_.automation);
  // Context, network session and the automation flag are construct-only properties of the view, so
  // they are given here and cannot be set later.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session", session,
                                            "settings", settings, "is-controlled-by-automation",
                                            options_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  // When the page's script closes itself, the whole window closes; the swapped connection passes
  // window_ as the first argument.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_window_close), window_);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_page_process_ended), this);
  return view;
}

void GtkShell::emit(std::string_view event, const boost::json::value& payload) {
  // The payload becomes text on the calling thread, so the GTK thread never reads the caller's
  // JSON value.
  events_.push(event, boost::json::serialize(payload));
}

void GtkShell::present() {
  g_idle_add(
      +[](gpointer self) {
        auto* shell = static_cast<GtkShell*>(self);
        // Checked when the callback runs, not when present is called, since the window may have
        // opened or closed in between.
        if (shell->window_open_) {
          gtk_window_present(shell->window_);
          log::info(log_targets::program, "another start of Tintorel brought this window forward");
        }
        return G_SOURCE_REMOVE;
      },
      this);
}

// Trailing line breaks from the log formatter are stripped, so "ready\r\n" reaches the page as
// "ready"; breaks inside the line stay.
void GtkShell::forward_log(std::string_view target, std::string_view level, std::string_view line) {
  while (line.ends_with('\n') || line.ends_with('\r')) line.remove_suffix(1);
  events_.push("log", boost::json::serialize(boost::json::object{{"target", target}, {"level", level}, {"message", line}}));
}

Result<void> GtkShell::set_background(Colour colour) {
  if (!window_open_) return std::unexpected(std::string("the window is closed"));
  // On the thread that owns the main context, painting happens at once. From another thread it is
  // only queued, so the success returned there means accepted, not yet painted.
  if (g_main_context_is_owner(g_main_context_default())) {
    paint(colour);
    return {};
  }
  g_idle_add(
      +[](gpointer data) {
        auto* request = static_cast<PaintRequest*>(data);
        request->shell->paint(request->colour);
        delete request;
        return G_SOURCE_REMOVE;
      },
      new PaintRequest{this, colour});
  return {};
}

void GtkShell::paint(Colour colour) {
  if (window_ == nullptr) return;
  // One provider is added to the display on first use and reloaded afterwards; loading replaces
  // its earlier rule, so repeated colour changes do not pile up styles.
  if (window_style_ == nullptr) {
    window_style_ = gtk_css_provider_new();
    gtk_style_context_add_provider_for_display(gtk_widget_get_display(GTK_WIDGET(window_)),
                                               GTK_STYLE_PROVIDER(window_style_),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  // Colour 16, 24, 32 gives "window.tintorel-main { background-color: rgb(16, 24, 32); }". The
  // class keeps the rule off other windows.
  const std::string css = fmt::format("window.{} {{ background-color: rgb({}, {}, {}); }}", window_class,
                                      colour.red, colour.green, colour.blue);
  gtk_css_provider_load_from_data(window_style_, css.c_str(), static_cast<gssize>(css.size()));
  // The view covers the window and paints a background of its own, so it needs the same colour to
  // show before the page has drawn.
  const GdkRGBA background = rgba(colour);
  webkit_web_view_set_background_color(view_, &background);
}

void GtkShell::start_dragging() {
  // A drag needs the device, button and time of a real press; a request that comes after the
  // release, or with no press, does nothing.
  if (!press_) return;
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_));
  gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), press_->device, static_cast<int>(press_->button), press_->x,
                          press_->y, press_->time);
  // The window system takes over the pointer for the move, so the release may not arrive here to
  // clear the press.
  press_.reset();
}

void GtkShell::toggle_maximize() {
  if (gtk_window_is_maximized(window_)) gtk_window_unmaximize(window_);
  else gtk_window_maximize(window_);
}

gboolean GtkShell::deliver_events(gpointer self) {
  auto& shell = *static_cast<GtkShell*>(self);
  const auto batch = shell.events_.take();
  if (!batch || shell.view_ == nullptr) return G_SOURCE_REMOVE;
  const std::string script = deliver_events_script(*batch);
  // Evaluated in bridge_world because __tintorelDeliver is defined there and is not visible from
  // the page's own world.
  webkit_web_view_evaluate_javascript(shell.view_, script.c_str(), static_cast<gssize>(script.size()), bridge_world,
                                      nullptr, nullptr, nullptr, nullptr);
  return G_SOURCE_REMOVE;
}

gboolean GtkShell::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer self) {
  // A response decision is not a navigation decision, so the cast below would be wrong for it;
  // FALSE leaves it to WebKit's default.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto& shell = *static_cast<GtkShell*>(self);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool link = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  const bool held_key = (webkit_navigation_action_get_modifiers(action) & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0;
  // A plain click on one of the page's addresses loads in place. A Ctrl-click or new-window link
  // goes to the opener if link_may_leave agrees, while a plain click on a foreign address is
  // refused.
  const bool elsewhere = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || held_key;

  if (!elsewhere && is_page_address(uri)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  if (link && elsewhere && link_may_leave(uri)) {
    log::info(log_targets::program, "opening {} outside the window", uri);
    shell.options_.links.open(uri);
  } else {
    log::info(log_targets::program, "refused the page's navigation to {}", uri);
  }
  return TRUE;
}

void GtkShell::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // Listeners belong to the document being replaced; the new one has to register its own.
  if (event == WEBKIT_LOAD_STARTED) static_cast<GtkShell*>(self)->events_.forget_listeners();
  if (event == WEBKIT_LOAD_FINISHED) {
    static_cast<GtkShell*>(self)->page_loaded_ = true;
    log::debug(log_targets::program, "the page has loaded");
  }
}

void GtkShell::on_page_process_ended(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer self) {
  auto& shell = *static_cast<GtkShell*>(self);
  // Once per loaded page, so that a page whose process cannot even start does not
  // loop.
  if (!shell.page_loaded_) {
    log::error(log_targets::program, "the page's process ended before the page had loaded");
    return;
  }
  // Cleared before the reload, and set again only by WEBKIT_LOAD_FINISHED: a process that ends
  // once more before then is logged and left, while one that ends after a full load earns another
  // reload.
  shell.page_loaded_ = false;
  log::warn(log_targets::program, "the page's process ended; loading the page again");
  webkit_web_view_load_uri(view, page_address);
}

gboolean GtkShell::on_window_event(GtkEventControllerLegacy*, GdkEvent* event, gpointer self) {
  auto& shell = *static_cast<GtkShell*>(self);
  const GdkEventType type = gdk_event_get_event_type(event);
  if (type == GDK_BUTTON_PRESS) {
    double x = 0, y = 0;
    gdk_event_get_position(event, &x, &y);
    shell.press_ = Press{gdk_event_get_device(event), gdk_button_event_get_button(event), x, y,
                         gdk_event_get_time(event)};
  } else if (type == GDK_BUTTON_RELEASE) {
    shell.press_.reset();
  }
  // The press is only observed; FALSE lets it travel on to the page.
  return FALSE;
}

void GtkShell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(product_name).c_str());
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The automation session is handed the window's existing view instead of a new one, so the
  // driver works on the page the user would see.
  g_signal_connect_swapped(session, "create-web-view", G_CALLBACK(+[](GtkShell* shell) { return shell->view_; }),
                           self);
}

}  // namespace tintorel::app
