#pragma once
// The event plug-in's page listeners: which web view listens to which event
// for which target, and which listeners an emitted event reaches.
//
// An event emitted to everyone (`emit`) reaches every page listener of its
// name. An event emitted to a target (`emit_to`) reaches the listeners of its
// name whose own target takes it: an event to "Any", and a listener of
// target "Any", match every listener and event; "App" matches only "App";
// "AnyLabel" matches a window, web view or either of that label; any other
// target matches the same kind and label.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/bridge/request.h"

namespace shell::bridge {

struct EventTarget {
  enum class Kind : std::uint8_t { any, any_label, app, window, webview, webview_window };
  Kind kind = Kind::any;
  std::string label;  // empty for any and app
};

// The target as a page sends it: {"kind": "Any" | "AnyLabel" | "App" |
// "Window" | "Webview" | "WebviewWindow", "label": text}.
std::expected<EventTarget, std::string> parse_event_target(const Json& value);

struct PageListener {
  std::uint32_t event_id = 0;
  std::string event;
  EventTarget target;
  std::string webview_label;   // the web view whose page listens
  std::uint32_t handler = 0;   // the page's callback id
};

// Bounded per web view: a page cannot register listeners without limit.
inline constexpr std::size_t max_listeners_per_webview = 4096;

struct PageEventListeners {
  std::vector<PageListener> listeners;
  std::uint32_t next_event_id = 1;
};

std::expected<std::uint32_t, std::string> add_page_listener(PageEventListeners& registry, std::string event,
                                                            EventTarget target, std::string webview_label,
                                                            std::uint32_t handler);
// Removes the listener `event_id` of `event` that this web view added.
void remove_page_listener(PageEventListeners& registry, std::string_view event, std::uint32_t event_id,
                          std::string_view webview_label);
void forget_webview_listeners(PageEventListeners& registry, std::string_view webview_label);

// The listeners that an event reaches: every one of its name when `target`
// is none, else those whose target takes it.
std::vector<PageListener> reached_listeners(const PageEventListeners& registry, std::string_view event,
                                            const EventTarget* target);

// Whether an event emitted to `target` reaches the application's own
// listeners: events to "Any" and to "App" do.
bool reaches_application(const EventTarget& target);

// The value a page listener's callback receives.
Json event_message(const PageListener& listener, const Json& payload);

}  // namespace shell::bridge
