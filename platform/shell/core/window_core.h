#pragma once
// A window's records: its label, its navigation filter and its event
// handlers, with the close-request protocol. The shell's WindowState holds
// one WindowCore next to the port's window.
//
// Handlers often hold a handle to their own window, which keeps the window
// state alive; the shell clears `handlers` when the window is destroyed.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell/types/shell_types.h"

namespace shell::core {

struct WindowCore {
  std::string label;
  NavigationFilter navigation_filter;
  std::vector<std::pair<std::uint32_t, WindowEventHandler>> handlers;
  std::uint32_t next_handler_id = 1;
};

WindowCore make_window_core(const WindowBuilder& builder);

std::uint32_t add_window_event_handler(WindowCore& window, WindowEventHandler handler);
// Calls every handler, in the order added; handlers added meanwhile are not
// called for this event.
void dispatch_window_event(WindowCore& window, const WindowEvent& event);

// Offers a close request to every handler; true when one of them prevented
// it (the window then stays open), read once all handlers have returned.
bool offer_close_request(WindowCore& window);

// The filter's answer for a top-level navigation; a window without a filter
// allows every navigation.
bool offer_navigation(const WindowCore& window, const url::Url& target);

}  // namespace shell::core
