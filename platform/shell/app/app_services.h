#pragma once
// What the shell's own rooms ask of the running application beyond its
// public API (app.h): the backend's observer, the loaded port, a live
// window's port window, names from the context, and the application's own
// event listeners. Not for the application's code.

#include <string>
#include <string_view>

#include "platform/shell/port/port.h"
#include "platform/shell/types/shell_types.h"

namespace shell {

// Offers `step` to the backend's observer: an error refuses it.
Result<> observe_step(const AppHandle& app, std::string_view step);

// The loaded port, or an error before the event loop is ready.
Result<const Port*> port_of(const AppHandle& app);

// The port and port window of a window that is not destroyed, in an
// application that still runs; an error otherwise.
struct LiveWindow {
  const Port* port = nullptr;
  PortWindow* native = nullptr;
};
Result<LiveWindow> live_window(const WindowHandle& window);

// The desktop entry name of this application: "<identifier>.desktop".
std::string desktop_entry_name(const AppHandle& app);
// The application's display name: the product name, else the identifier.
std::string display_name(const AppHandle& app);
// The name the About item and dialog show: the package name, else the
// display name.
std::string about_name(const AppHandle& app);

// Calls the application's own listeners of `name` (not the pages'), as emit
// does: for events from pages, which the pages' side delivers itself.
void emit_to_app_listeners(const AppHandle& app, std::string_view name, const std::string& payload);

}  // namespace shell
