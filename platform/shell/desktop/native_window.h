#pragma once
// The desktop port's window: a GTK top-level window holding a vertical box
// with an optional menu bar above one WebKit web view, with the signals the
// shared part handed in.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "platform/shell/port/port.h"

namespace shell {

struct PortWindow {
  GtkWindow* window = nullptr;  // none once destroyed
  WebKitWebView* view = nullptr;
  GtkBox* content = nullptr;  // the window's one child: the menu bar, if any, then the web view
  // The menu bar and the key group of its accelerators (held here, and by
  // the window while the bar is shown); none without a bar.
  GtkWidget* menu_bar = nullptr;
  GtkAccelGroup* menu_bar_keys = nullptr;
  // Whom the bar's choices go to; a choice still on its way to the loop
  // when the bar is replaced or the window goes is dropped with it.
  std::shared_ptr<const MenuActivated> menu_bar_activated;
  GtkWidget* about = nullptr;  // the open About dialog
  WindowSignals signals;
  int last_width = 0, last_height = 0, last_x = 0, last_y = 0;
  bool minimized = false;
  bool focused = false;
  // From the window manager's state changes.
  bool maximized = false;
  bool fullscreen = false;
  bool above = false;
};

}  // namespace shell

namespace shell::desktop {

// An error for a window whose GTK window is already destroyed.
inline Result<> window_alive(const PortWindow* window) {
  if (window == nullptr || window->window == nullptr) return fail("the window was destroyed");
  return {};
}

// The web view's one page message handler: registered under
// shell::bridge::message_handler_name on `content` (before the web view is
// built on it), its messages handed to the window's page_message signal.
Result<> register_page_message_handler(WebKitUserContentManager* content, PortWindow& window);

}  // namespace shell::desktop
