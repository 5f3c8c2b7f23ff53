// The least a WebKitGTK 6.0 window can be: one GTK window, one web view showing the
// same built-in page as the program's window, nothing else. The baseline of
// window_startup; it prints "the page has loaded" when the page has.

#include "shell/gtk/page_scheme.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>

namespace {

gboolean quit(gpointer application) {
  g_application_quit(G_APPLICATION(application));
  return G_SOURCE_CONTINUE;
}

void loaded(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::printf("the page has loaded\n");
  std::fflush(stdout);
}

void activate(GtkApplication* application, gpointer) {
  GtkWidget* window = gtk_application_window_new(application);
  gtk_window_set_default_size(GTK_WINDOW(window), 1180, 760);
  static const tintorel::app::PictureSource no_pictures;
  tintorel::app::register_page_scheme(webkit_web_context_get_default(), tintorel::app::product_page_assets(),
                                      no_pictures);
  GtkWidget* view = webkit_web_view_new();
  g_signal_connect(view, "load-changed", G_CALLBACK(loaded), nullptr);
  gtk_window_set_child(GTK_WINDOW(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), tintorel::app::page_address);
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int main() {
  GtkApplication* application = gtk_application_new("com.tintorel.minimal", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application, "activate", G_CALLBACK(activate), nullptr);
  g_unix_signal_add(SIGTERM, quit, application);
  const int status = g_application_run(G_APPLICATION(application), 0, nullptr);
  g_object_unref(application);
  return status;
}
