#include "platform/shell/pages/pages.h"

#include <string>
#include <string_view>

#include "platform/shell/app/state.h"
#include "platform/shell/core/event_bus.h"
#include "platform/shell/pages/page_bridge.h"
#include "platform/shell/pages/page_menus.h"
#include "platform/shell/pages/window_page_events.h"

namespace shell {
namespace {

// Every event of the application reaches the pages' listeners too; a
// payload that is not JSON reaches them as a text.
core::EventSubscriber deliver_events(const std::weak_ptr<AppState>& weak) {
  return [weak](std::string_view name, const std::string& payload) {
    const auto state = weak.lock();
    if (!state || state->bridge.listeners.listeners.empty()) return;
    bridge::Json value = bridge::Json::parse(payload, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) value = bridge::Json(payload);
    deliver_to_pages(AppHandle{state}, name, value, nullptr);
  };
}

WindowDelegate window_delegate() {
  return WindowDelegate{
      // The application menu is the bar of every window without one of its own.
      .built = show_window_bar,
      .event = deliver_window_event_to_pages,
      .page_message = receive_page_message,
      .document_changed = forget_page_document,
      // Its menu bar, and its page's listeners and channels, go with it.
      .gone =
          [](AppState& app, const WindowState& window) {
            forget_window_menu(app, window.core.label);
            forget_page_document(app, window.webview_label);
          },
  };
}

}  // namespace

void attach_pages(const AppHandle& app) {
  core::bus_subscribe(app.state->core.events, deliver_events(app.state));
  app.state->window_delegate = window_delegate();
}

}  // namespace shell
