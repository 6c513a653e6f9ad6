// Scheduled notifications: kept as pending records until their time, then
// shown. Timers are re-armed in steps of at most a minute against the wall
// clock, so a suspend or a clock change delays a notification by a minute at
// most, and a far date needs no timer beyond GLib's range.

#include <algorithm>

#include "platform/notification/service.h"

namespace notification {
namespace {

constexpr gint64 max_step_usec = 60 * G_USEC_PER_SEC;

struct Timer {
  std::weak_ptr<Service> service;
  std::int32_t id;
};

void arm(Service& service, Pending& pending);

gboolean on_timer(gpointer data) {
  const Timer& timer = *static_cast<Timer*>(data);
  const auto service = timer.service.lock();
  if (!service) return G_SOURCE_REMOVE;
  const auto found = service->pending.find(timer.id);
  if (found == service->pending.end()) return G_SOURCE_REMOVE;
  found->second.timer = 0;
  if (g_get_real_time() < *found->second.options.at_usec) {
    arm(*service, found->second);
    return G_SOURCE_REMOVE;
  }
  Options options = std::move(found->second.options);
  service->pending.erase(found);
  // Nobody waits on a scheduled notification: a failure to show it is dropped.
  show(*service, std::move(options), [](const std::expected<Json, std::string>&) {});
  return G_SOURCE_REMOVE;
}

void arm(Service& service, Pending& pending) {
  const gint64 remaining = std::clamp<gint64>(*pending.options.at_usec - g_get_real_time(), 0, max_step_usec);
  const auto delay_ms = static_cast<guint>((remaining + 999) / 1000);
  pending.timer = g_timeout_add_full(G_PRIORITY_DEFAULT, delay_ms, on_timer,
                                     new Timer{service.self, *pending.options.id},
                                     [](gpointer data) { delete static_cast<Timer*>(data); });
}

}  // namespace

void schedule(Service& service, Options options) {
  const std::int32_t id = *options.id;
  cancel_pending(service, id);
  auto& pending = service.pending.emplace(id, Pending{.options = std::move(options), .timer = 0}).first->second;
  arm(service, pending);
}

void cancel_pending(Service& service, std::int32_t id) {
  const auto found = service.pending.find(id);
  if (found == service.pending.end()) return;
  if (found->second.timer != 0) g_source_remove(found->second.timer);
  service.pending.erase(found);
}

}  // namespace notification
