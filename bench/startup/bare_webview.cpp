// The least GTK + WebKitGTK program that shows the same page as Sorbenta: a
// 1280 x 820 window titled "Sorbenta" whose web view loads the start URL.
// The start-up benchmark measures the program against it.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "context/service_hosts.h"

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Sorbenta");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gdk_display_flush(gtk_widget_get_display(window));  // mapped at once, as Sorbenta does
  const std::string start_url = std::string("https://") + std::string(service_hosts.web_host) + "/dashboard/conversations";
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), start_url.c_str());
  gtk_main();
  return 0;
}
