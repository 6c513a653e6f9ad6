#pragma once
// Application events: listeners by event name, and emit delivering to them
// synchronously, on the calling thread, before it returns; and subscribers,
// which hear every event published to the application after its listeners
// (the pages' side subscribes when the application is built).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/types/shell_types.h"

namespace shell::core {

struct EventListenerEntry {
  std::uint32_t id = 0;
  std::string name;
  EventListener listener;
};

using EventSubscriber = std::function<void(std::string_view name, const std::string& payload)>;

struct EventBus {
  std::vector<EventListenerEntry> listeners;
  std::uint32_t next_id = 1;
  std::vector<EventSubscriber> subscribers;
};

// The new listener's id (ids start at 1 and are never reused), or 0 when
// `name` is not a valid event name (nothing is added then).
std::uint32_t bus_listen(EventBus& bus, std::string_view name, EventListener listener);
// False when no listener has that id.
bool bus_unlisten(EventBus& bus, std::uint32_t id);
// Calls every listener of `name`, in the order they were added, each with
// an Event carrying its own listener id and the payload. A listener added
// while the event is delivered does not receive it; one removed meanwhile
// still does. Emitting from inside a listener delivers at once (nested).
void bus_emit(EventBus& bus, std::string_view name, const std::string& payload);

void bus_subscribe(EventBus& bus, EventSubscriber subscriber);
// Delivers to the listeners of `name` as bus_emit does, then hands the event
// to every subscriber, in the order they subscribed.
void bus_publish(EventBus& bus, std::string_view name, const std::string& payload);

}  // namespace shell::core
