// The service record: making it, ending it, its ids and its listeners.

#include <limits>
#include <utility>
#include <vector>

#include "platform/notification/service.h"

namespace notification {

std::shared_ptr<Service> make_service(GDBusConnection* bus, std::string app_name,
                                      std::string default_icon_path_or_name) {
  auto service = std::make_shared<Service>();
  service->self = service;
  // The bus carries UTF-8 texts without NUL only.
  auto bus_text = [](std::string text) {
    return g_utf8_validate_len(text.data(), text.size(), nullptr) ? text : std::string();
  };
  service->app_name = bus_text(std::move(app_name));
  service->default_icon = bus_text(std::move(default_icon_path_or_name));
  service->cancellable = g_cancellable_new();
  if (bus != nullptr) attach_bus(*service, bus);
  return service;
}

Service::~Service() {
  g_cancellable_cancel(cancellable);
  for (auto& [id, record] : pending) {
    if (record.timer != 0) g_source_remove(record.timer);
  }
  release_bus(*this);
  for (auto& next : std::exchange(waiting_for_bus, {})) {
    next(std::unexpected(std::string("The notification service has been closed")));
  }
  g_object_unref(cancellable);
}

void assign_id(Service& service, Options& options) {
  if (options.id) return;
  // The records hold a few hundred ids at most, so a free one is near.
  while (service.pending.contains(service.next_id) || service.active.contains(service.next_id)) {
    service.next_id = service.next_id == std::numeric_limits<std::int32_t>::max() ? 1 : service.next_id + 1;
  }
  options.id = service.next_id;
  service.next_id = service.next_id == std::numeric_limits<std::int32_t>::max() ? 1 : service.next_id + 1;
}

std::uint32_t add_listener(Service& service, std::string_view event, std::function<void(const Json&)> listener) {
  if ((event != "actionPerformed" && event != "notification") || !listener ||
      service.listeners.size() >= max_listeners) {
    return 0;
  }
  if (service.next_listener == 0) service.next_listener = 1;
  const std::uint32_t id = service.next_listener++;
  service.listeners.emplace(id, Listener{std::string(event), std::move(listener)});
  return id;
}

void remove_listener(Service& service, std::uint32_t id) { service.listeners.erase(id); }

void emit(Service& service, std::string_view event, const Json& payload) {
  // A listener may add or remove listeners: call a copy of the current ones.
  std::vector<std::function<void(const Json&)>> calls;
  for (const auto& [id, listener] : service.listeners) {
    if (listener.event == event) calls.push_back(listener.call);
  }
  for (const auto& call : calls) call(payload);
}

}  // namespace notification
