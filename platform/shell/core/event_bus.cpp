#include "platform/shell/core/event_bus.h"

#include <algorithm>
#include <utility>

#include "platform/shell/types/shell_types.h"

namespace shell::core {

std::uint32_t bus_listen(EventBus& bus, std::string_view name, EventListener listener) {
  if (!is_valid_event_name(name)) return 0;
  const std::uint32_t id = bus.next_id++;
  bus.listeners.push_back({id, std::string(name), std::move(listener)});
  return id;
}

bool bus_unlisten(EventBus& bus, std::uint32_t id) {
  const auto found = std::find_if(bus.listeners.begin(), bus.listeners.end(),
                                  [id](const EventListenerEntry& entry) { return entry.id == id; });
  if (found == bus.listeners.end()) return false;
  bus.listeners.erase(found);
  return true;
}

void bus_emit(EventBus& bus, std::string_view name, const std::string& payload) {
  // Listeners can listen, unlisten and emit while they run, so deliver to a
  // snapshot of the matching entries rather than iterate the live list.
  std::vector<EventListenerEntry> matching;
  for (const auto& entry : bus.listeners)
    if (entry.name == name && entry.listener) matching.push_back(entry);
  for (const auto& entry : matching) entry.listener(Event{entry.id, payload});
}

void bus_subscribe(EventBus& bus, EventSubscriber subscriber) {
  if (subscriber) bus.subscribers.push_back(std::move(subscriber));
}

void bus_publish(EventBus& bus, std::string_view name, const std::string& payload) {
  bus_emit(bus, name, payload);
  // A copy: a subscriber may subscribe others while it runs.
  const std::vector<EventSubscriber> subscribers = bus.subscribers;
  for (const auto& subscriber : subscribers) subscriber(name, payload);
}

}  // namespace shell::core
