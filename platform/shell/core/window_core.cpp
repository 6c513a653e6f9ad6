/*
 * Holds a window's label, navigation filter and event handlers. Events go to a snapshot of the
 * handlers in the order they were added. A close request counts as prevented when any handler sets
 * the shared flag carried in its CloseRequest.
 */
#include "platform/shell/core/window_core.h"

#include <memory>

namespace shell::core {

WindowCore make_window_core(const WindowBuilder& builder) {
  WindowCore window;
  window.label = builder.label;
  window.navigation_filter = builder.navigation_filter;
  return window;
}

std::uint32_t add_window_event_handler(WindowCore& window, WindowEventHandler handler) {
  // The post-increment hands out the counter's current value and then advances it, so each handler
  // gets a distinct id.
  const std::uint32_t id = window.next_handler_id++;
  window.handlers.emplace_back(id, std::move(handler));
  return id;
}

void dispatch_window_event(WindowCore& window, const WindowEvent& event) {
  // Because the list is copied, a handler added during delivery is not called for this event.
  const auto handlers = window.handlers;  // handlers may add handlers
  for (const auto& [id, handler] : handlers)
    if (handler) handler(event);
}

bool offer_close_request(WindowCore& window) {
  // The flag is shared through a shared_ptr, so prevent_close on any copy of the request sets the
  // value read afterwards.
  WindowEvent event{WindowEvent::Kind::close_requested, CloseRequest{std::make_shared<bool>(false)}};
  dispatch_window_event(window, event);
  return *event.close.prevented;
}

bool offer_navigation(const WindowCore& window, const url::Url& target) {
  // Without a filter, every navigation is allowed.
  return window.navigation_filter ? window.navigation_filter(target) : true;
}

}  // namespace shell::core
