// Window events to the pages' listeners: each as "window://<name>" to the
// window and its web view, with the payload read from the desktop when the
// event happens. Nothing is read when no page listens.

#include "platform/shell/pages/window_page_events.h"

#include <algorithm>
#include <iterator>

#include "platform/shell/pages/page_bridge.h"
#include "platform/shell/pages/window_json.h"
#include "platform/shell/windows/window.h"

namespace shell {
namespace {

using bridge::Json;

std::optional<std::string_view> page_event_name(WindowEvent::Kind kind) {
  switch (kind) {
    case WindowEvent::Kind::resized: return "window://resized";
    case WindowEvent::Kind::moved: return "window://moved";
    case WindowEvent::Kind::focused: return "window://focus";
    case WindowEvent::Kind::unfocused: return "window://blur";
    case WindowEvent::Kind::scale_changed: return "window://scale-change";
    case WindowEvent::Kind::theme_changed: return "window://theme-changed";
    case WindowEvent::Kind::close_requested: return "window://close-requested";
    case WindowEvent::Kind::destroyed: return "window://destroyed";
    // Drag-and-drop is not passed to pages as a window event.
    case WindowEvent::Kind::drag_drop: return std::nullopt;
  }
  // Reached only for a value outside the enum.
  return std::nullopt;
}

// The event's payload, or none when the desktop can't tell it now.
std::optional<Json> payload_of(const AppHandle& app, const WindowHandle& window, WindowEvent::Kind kind) {
  switch (kind) {
    case WindowEvent::Kind::resized:
    case WindowEvent::Kind::moved:
    case WindowEvent::Kind::scale_changed: {
      // One read of the window's facts serves all three kinds; if it fails, the event is dropped.
      auto facts = window_facts(window);
      if (!facts) return std::nullopt;
      if (kind == WindowEvent::Kind::resized) return commands::size_json(facts->inner_size);
      if (kind == WindowEvent::Kind::moved) return commands::position_json(facts->outer_position);
      // A scale change carries both the new scale and the inner size, e.g. {scaleFactor: 2, size:
      // {width: 1600, height: 1200}}.
      return Json{{"scaleFactor", facts->scale_factor}, {"size", commands::size_json(facts->inner_size)}};
    }
    case WindowEvent::Kind::theme_changed: {
      auto desktop = desktop_facts(app);
      // When the desktop reports no theme, the event is dropped rather than sent with null.
      if (!desktop || !desktop->theme) return std::nullopt;
      return commands::theme_json(desktop->theme);
    }
    // Focus, blur, close requests and destruction carry a null payload.
    default: return Json(nullptr);
  }
}

}  // namespace

void deliver_window_event_to_pages(const AppHandle& app, const WindowHandle& window, WindowEvent::Kind kind) {
  const auto name = page_event_name(kind);
  if (!name) return;
  using Kind = bridge::EventTarget::Kind;
  const std::string webview(webview_label(window));
  // The web view's label is used twice, as "Webview" and as "WebviewWindow".
  const bridge::EventTarget targets[] = {{Kind::window, std::string(window_label(window))},
                                         {Kind::webview, webview},
                                         {Kind::webview_window, webview}};
  // Listeners are checked before any payload is read, so an event that no page hears costs no
  // desktop query.
  const bool heard = std::any_of(std::begin(targets), std::end(targets), [&](const bridge::EventTarget& target) {
    return !bridge::reached_listeners(page_listeners(app), *name, &target).empty();
  });
  if (!heard) return;
  const auto payload = payload_of(app, window, kind);
  // A payload the desktop can't tell now means the event is not delivered at all.
  if (!payload) return;
  deliver_to_pages(app, *name, *payload, std::span<const bridge::EventTarget>(targets));
}

}  // namespace shell
