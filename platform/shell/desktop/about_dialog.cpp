// The application's About dialog: a GtkAboutDialog over the window with the
// name and version, closed by its button. One at a time per window: asking
// again brings the open one forward.

#include "platform/shell/desktop/desktop_port.h"
#include "platform/shell/desktop/native_window.h"

namespace shell::desktop {
namespace {

void on_about_destroy(GtkWidget*, gpointer data) { static_cast<PortWindow*>(data)->about = nullptr; }

// Its one button (Close) and the window manager's close both answer here.
void on_about_response(GtkDialog* dialog, gint, gpointer) { gtk_widget_destroy(GTK_WIDGET(dialog)); }

}  // namespace

Result<> show_about(PortWindow* window, const AboutSpec& about) {
  if (auto live = window_alive(window); !live) return live;
  if (window->about != nullptr) {
    gtk_window_present(GTK_WINDOW(window->about));
    return {};
  }
  GtkWidget* dialog = gtk_about_dialog_new();
  GtkAboutDialog* details = GTK_ABOUT_DIALOG(dialog);
  // Plain texts: the dialog shows them as they are.
  gtk_about_dialog_set_program_name(details, about.name.c_str());
  gtk_about_dialog_set_version(details, about.version.c_str());
  gtk_window_set_transient_for(GTK_WINDOW(dialog), window->window);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_modal(GTK_WINDOW(dialog), FALSE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_about_response), nullptr);
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_about_destroy), window);
  window->about = dialog;
  gtk_window_present(GTK_WINDOW(dialog));
  return {};
}

}  // namespace shell::desktop
