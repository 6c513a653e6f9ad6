#pragma once
// Application events: listeners by event name, and emit delivering to them
// synchronously, on the calling thread, before it returns.

#include <cstdint>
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

struct EventBus {
  std::vector<EventListenerEntry> listeners;
  std::uint32_t next_id = 1;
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

}  // namespace shell::core
