/*
 * Stores page event listeners, parses the targets that pages send, and selects which listeners an
 * emitted event reaches. Listeners sit in one vector in registration order, each tagged with the
 * web view that added it; event ids come from one counter shared by all web views.
 * add_page_listener caps each web view's count, removal needs the adding web view's label, and
 * reached_listeners filters by name and, when a target is given, by takes. reaches_application and
 * event_message serve the emitter's delivery to the application and to page callbacks.
 */
#include "platform/shell/bridge/page_events.h"

#include <algorithm>
#include <array>
#include <utility>

namespace shell::bridge {
namespace {

struct KindName {
  std::string_view name;
  EventTarget::Kind kind;
};
// The page's kind names, matched exactly and case-sensitively.
constexpr std::array<KindName, 6> kind_names{{
    {"Any", EventTarget::Kind::any},
    {"AnyLabel", EventTarget::Kind::any_label},
    {"App", EventTarget::Kind::app},
    {"Window", EventTarget::Kind::window},
    {"Webview", EventTarget::Kind::webview},
    {"WebviewWindow", EventTarget::Kind::webview_window},
}};

// Rules in order: Any on either side matches; then App matches only App; then AnyLabel on either
// side compares labels only; otherwise kind and label must both agree. E.g. listener Window "main"
// with event AnyLabel "main" matches, listener Webview "main" with event Window "main" does not,
// and listener App with event Any matches because Any is tested first.
bool takes(const EventTarget& listener, const EventTarget& event) {
  using Kind = EventTarget::Kind;
  if (event.kind == Kind::any || listener.kind == Kind::any) return true;
  if (event.kind == Kind::app || listener.kind == Kind::app) return event.kind == listener.kind;
  if (listener.kind == Kind::any_label || event.kind == Kind::any_label) return listener.label == event.label;
  return listener.kind == event.kind && listener.label == event.label;
}

}  // namespace

std::expected<EventTarget, std::string> parse_event_target(const Json& value) {
  // A null target becomes Any, which every listener takes.
  if (value.is_null()) return EventTarget{};
  if (!value.is_object()) return std::unexpected("event target must be an object");
  const auto kind = value.find("kind");
  if (kind == value.end() || !kind->is_string()) return std::unexpected("event target needs a \"kind\"");
  const auto& name = kind->get_ref<const std::string&>();
  const auto known = std::ranges::find(kind_names, std::string_view(name), &KindName::name);
  if (known == kind_names.end()) return std::unexpected("unknown event target kind \"" + name + "\"");
  EventTarget target{.kind = known->kind, .label = {}};
  // Any and App ignore a "label" even when one is sent.
  if (target.kind == EventTarget::Kind::any || target.kind == EventTarget::Kind::app) return target;
  const auto label = value.find("label");
  if (label == value.end() || !label->is_string()) {
    return std::unexpected("event target of kind \"" + name + "\" needs a \"label\"");
  }
  // An empty string is accepted as a label.
  target.label = label->get<std::string>();
  return target;
}

std::expected<std::uint32_t, std::string> add_page_listener(PageEventListeners& registry, std::string event,
                                                            EventTarget target, std::string webview_label,
                                                            std::uint32_t handler) {
  // Counting scans every listener; with 4096 already held by this web view the next add fails and
  // no event id is used.
  const auto held = std::ranges::count(registry.listeners, webview_label, &PageListener::webview_label);
  if (static_cast<std::size_t>(held) >= max_listeners_per_webview) {
    return std::unexpected("too many event listeners in this web view (at most " +
                           std::to_string(max_listeners_per_webview) + ")");
  }
  const std::uint32_t id = registry.next_event_id++;
  registry.listeners.push_back(PageListener{.event_id = id,
                                            .event = std::move(event),
                                            .target = std::move(target),
                                            .webview_label = std::move(webview_label),
                                            .handler = handler});
  return id;
}

void remove_page_listener(PageEventListeners& registry, std::string_view event, std::uint32_t event_id,
                          std::string_view webview_label) {
  // All three must match, so a web view cannot remove another's listener by id; an unknown id
  // changes nothing.
  std::erase_if(registry.listeners, [&](const PageListener& listener) {
    return listener.event_id == event_id && listener.event == event && listener.webview_label == webview_label;
  });
}

void forget_webview_listeners(PageEventListeners& registry, std::string_view webview_label) {
  std::erase_if(registry.listeners,
                [&](const PageListener& listener) { return listener.webview_label == webview_label; });
}

// Copies, in registration order; a null target means an emit to everyone, which filters by name
// only.
std::vector<PageListener> reached_listeners(const PageEventListeners& registry, std::string_view event,
                                            const EventTarget* target) {
  std::vector<PageListener> reached;
  for (const auto& listener : registry.listeners) {
    if (listener.event != event) continue;
    if (target == nullptr || takes(listener.target, *target)) reached.push_back(listener);
  }
  return reached;
}

bool reaches_application(const EventTarget& target) {
  return target.kind == EventTarget::Kind::any || target.kind == EventTarget::Kind::app;
}

// The callback receives the event name, the listener's event id and the payload.
Json event_message(const PageListener& listener, const Json& payload) {
  return Json{{"event", listener.event}, {"id", listener.event_id}, {"payload", payload}};
}

}  // namespace shell::bridge
