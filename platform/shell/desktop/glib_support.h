#pragma once
// GLib helpers of the desktop port: one adapter from GError to the shell's
// error, and one way to call a function from the main loop.

#include <glib.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/shell/runtime/error.h"

namespace shell::desktop {

// The error "<what>: <GError's message>"; takes the GError and frees it.
inline Error from_gerror(std::string_view what, GError* error) {
  Error out{std::string(what) + ": " + (error != nullptr ? error->message : "unknown error")};
  g_clear_error(&error);
  return out;
}

// Calls `call` once from the default main context, when nothing of higher
// priority is pending (window-system events, WebKit's own work), so that a
// call that comes again and again starves none of them.
inline void call_on_main(std::function<void()> call) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(call)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace shell::desktop
