#pragma once
// A GTK top-level window holding one WebKit web view: its construction from a
// window builder and the operations on the real window. The shell's window
// registry and event dispatch sit on top of it.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/app.h"

namespace shell::desktop {

// Messages that page scripts post to window.webkit.messageHandlers.<name>.
struct ScriptMessageHandler {
  std::string name;
  std::function<void(std::string message)> receive;
};

struct NativeWindowCallbacks {
  NavigationFilter navigation_filter;         // empty: every navigation passes
  std::function<bool()> on_close_request;     // true: the close was prevented
  std::function<void(WindowEvent::Kind)> on_event;  // every other window event
  std::vector<std::unique_ptr<ScriptMessageHandler>> message_handlers;  // kept for the window's life
};

struct NativeWindow {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  std::unique_ptr<NativeWindowCallbacks> callbacks;  // the signal handlers' data
  int last_width = 0, last_height = 0, last_x = 0, last_y = 0;
};

// Builds the window, shows it and starts loading the builder's URL; the first
// load passes the navigation filter like every later top-level navigation.
Result<std::unique_ptr<NativeWindow>> open_native_window(const WindowBuilder& builder,
                                                        const std::optional<Image>& icon,
                                                        std::span<const std::string> page_scripts,
                                                        std::span<const ScriptMessageHandler> message_handlers,
                                                        NativeWindowCallbacks callbacks);

// Carried out at once; a destroyed window is an error.
Result<> show_native(NativeWindow& window);
Result<> hide_native(NativeWindow& window);
Result<> unminimize_native(NativeWindow& window);
Result<> focus_native(NativeWindow& window);
Result<> eval_native(NativeWindow& window, std::string_view script);

}  // namespace shell::desktop
