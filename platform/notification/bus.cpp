// The notification server on the bus: connecting, asking for its
// capabilities, Notify and CloseNotification, and its two signals.

#include <algorithm>
#include <utility>

#include "platform/notification/service.h"

namespace notification {
namespace {

// Bus name, object path and interface of the freedesktop notification server; every call and both
// signal subscriptions below use these same three values.
constexpr const char* server_name = "org.freedesktop.Notifications";
constexpr const char* server_path = "/org/freedesktop/Notifications";
constexpr const char* server_interface = "org.freedesktop.Notifications";
// Ten seconds for each GetCapabilities, Notify and CloseNotification call; a call that runs out
// reaches its callback with an error.
constexpr int call_timeout_ms = 10000;

using WeakService = std::weak_ptr<Service>;
using BusReady = std::function<void(std::expected<GDBusConnection*, std::string>)>;

// The answer when the Service is gone before the bus or a server reply arrives.
const std::string closed_text = "The notification service has been closed";

// Destroy-notify for the heap WeakService given to each signal subscription and the name watch, so
// GLib frees it when that subscription or watch ends; the callbacks hold only a weak reference and
// never keep the Service alive.
void free_weak(gpointer data) { delete static_cast<WeakService*>(data); }

// Turns callback user data back into the Service; an empty result means it has been destroyed and
// the caller must do nothing.
std::shared_ptr<Service> lock(gpointer data) { return static_cast<WeakService*>(data)->lock(); }

// Takes ownership of `error` and frees it. Stripping removes the remote error name GIO puts in
// front of the server's own text; a null error gives "unknown error".
std::string take_message(GError* error) {
  if (error == nullptr) return "unknown error";
  g_dbus_error_strip_remote_error(error);
  std::string message = error->message;
  g_error_free(error);
  return message;
}

// A reply that says nobody owns the server's name.
bool is_missing_server(const GError* error) {
  return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

// The error kind is checked before take_message frees the error. Example: NAME_HAS_NO_OWNER with
// message "x" gives "No notification server on the session bus: x".
std::string server_failure(GError* error) {
  const bool missing = is_missing_server(error);
  std::string message = take_message(error);
  if (missing) return "No notification server on the session bus: " + message;
  return "The notification server failed: " + message;
}

// Drops everything tied to one server instance: its unique name, its markup capability (so the
// next show asks again) and the active records, whose server ids only that instance knows.
void forget_server(Service& service) {
  service.server_owner.clear();
  service.body_markup.reset();
  service.active.clear();
  service.active_by_server_id.clear();
}

// Does nothing without a bus. Otherwise it ends both subscriptions and the name watch, which frees
// their WeakService data, and zeroes the ids so a later detach cannot end them twice.
void detach_bus(Service& service) {
  if (service.bus == nullptr) return;
  if (service.action_subscription != 0) g_dbus_connection_signal_unsubscribe(service.bus, service.action_subscription);
  if (service.closed_subscription != 0) g_dbus_connection_signal_unsubscribe(service.bus, service.closed_subscription);
  if (service.name_watch != 0) g_bus_unwatch_name(service.name_watch);
  service.action_subscription = service.closed_subscription = service.name_watch = 0;
  g_clear_object(&service.bus);
  // Without the connection the active records can be neither closed nor matched to signals, so
  // they go with it.
  forget_server(service);
}

// Signals count only when they come from the unique name the watch last reported; until the watch
// reports, server_owner is empty and every signal is ignored. A server id not in
// active_by_server_id, such as another program's notification or an evicted one, is ignored too.
void on_server_signal(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* signal,
                      GVariant* parameters, gpointer data) {
  const auto service = lock(data);
  if (!service || service->server_owner.empty() || sender == nullptr || service->server_owner != sender) return;
  if (g_strcmp0(signal, "ActionInvoked") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    guint32 server_id = 0;
    const char* key = nullptr;
    // "&s" borrows the string from `parameters`, so `key` is valid only during this handler; the
    // Json copies it at once.
    g_variant_get(parameters, "(u&s)", &server_id, &key);
    const auto ours = service->active_by_server_id.find(server_id);
    if (ours == service->active_by_server_id.end()) return;
    // Relies on the two maps being kept in step: every server id in active_by_server_id names an
    // id present in active.
    const Json payload{{"actionId", key}, {"notification", to_json(service->active.at(ours->second).options)}};
    emit(*service, "actionPerformed", payload);
  } else if (g_strcmp0(signal, "NotificationClosed") == 0 &&
             g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    guint32 server_id = 0;
    guint32 reason = 0;
    g_variant_get(parameters, "(uu)", &server_id, &reason);
    const auto ours = service->active_by_server_id.find(server_id);
    if (ours == service->active_by_server_id.end()) return;
    // Removing both entries makes get_active stop listing it and makes a later ActionInvoked for
    // that server id fall through.
    service->active.erase(ours->second);
    service->active_by_server_id.erase(ours);
  }
}

// The watch reports the current owner when it starts and on each change. The same owner again
// keeps the records; a different owner clears them first, because its server ids start over.
void on_server_appeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
  const auto service = lock(data);
  if (!service || service->server_owner == owner) return;
  forget_server(*service);  // another server: its ids and capabilities are its own
  service->server_owner = owner;
}

// With server_owner empty, signals are ignored until an owner appears, and the reset body_markup
// makes the next show ask for capabilities again.
void on_server_vanished(GDBusConnection*, const gchar*, gpointer data) {
  if (const auto service = lock(data)) forget_server(*service);
}

// Runs `next` at once on a live connection. Otherwise it detaches any closed one, queues `next`
// and starts at most one g_bus_get, whose result answers every queued caller in arrival order.
void with_bus(Service& service, BusReady next) {
  if (service.bus != nullptr && !g_dbus_connection_is_closed(service.bus)) return next(service.bus);
  detach_bus(service);
  service.waiting_for_bus.push_back(std::move(next));
  if (service.connecting) return;
  service.connecting = true;
  g_bus_get(
      G_BUS_TYPE_SESSION, service.cancellable,
      [](GObject*, GAsyncResult* result, gpointer data) {
        // The unique_ptr frees the WeakService passed as user data on every return path.
        std::unique_ptr<WeakService> weak(static_cast<WeakService*>(data));
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_finish(result, &error);
        const auto owner = weak->lock();
        // With the Service gone, the error and the new connection's reference are released and
        // nothing else is touched.
        if (!owner) {
          g_clear_error(&error);
          if (bus != nullptr) g_object_unref(bus);
          return;
        }
        owner->connecting = false;
        // The queue is swapped out before any waiter runs, so a waiter that reaches with_bus again
        // works on a fresh queue, not the one being iterated.
        auto waiting = std::exchange(owner->waiting_for_bus, {});
        if (bus == nullptr) {
          const std::string message = "No session bus: " + take_message(error);
          for (auto& waiter : waiting) waiter(std::unexpected(message));
          return;
        }
        // attach_bus takes its own reference, so the one returned by g_bus_get_finish is dropped
        // right after.
        attach_bus(*owner, bus);
        g_object_unref(bus);
        for (auto& waiter : waiting) waiter(owner->bus);
      },
      new WeakService(service.self));
}

std::string icon_for_server(const std::string& icon) {
  if (icon.empty() || icon.front() != '/') return icon;
  char* uri = g_filename_to_uri(icon.c_str(), nullptr, nullptr);
  std::string text = uri != nullptr ? uri : "";
  g_free(uri);
  return text;
}

// Builds the Notify arguments: app name, replaces id, icon, summary, body, actions, hints and an
// expire timeout of -1. A program id already shown passes its server id as replaces_id, so the
// server updates that notification instead of adding another.
GVariant* notify_parameters(const Service& service, const Options& options) {
  std::uint32_t replaces = 0;
  // Dereferences options.id, so the id must have been assigned before a show reaches here.
  if (const auto found = service.active.find(*options.id); found != service.active.end()) {
    replaces = found->second.server_id;
  }
  std::string icon = icon_for_server(options.icon.value_or(service.default_icon));
  std::string body = options.body.value_or("");
  // Unknown capabilities count as markup: escaped text is still readable.
  if (service.body_markup.value_or(true)) body = escape_markup(body);

  // Actions come only from a registered action type; an unknown action_type_id gives an empty
  // list, not an error.
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  if (options.action_type_id) {
    if (const auto type = service.action_types.find(*options.action_type_id); type != service.action_types.end()) {
      // Flat list of pairs, id then title, e.g. ["ok", "OK", "no", "No"].
      for (const Action& action : type->second.actions) {
        g_variant_builder_add(&actions, "s", action.id.c_str());
        g_variant_builder_add(&actions, "s", action.title.c_str());
      }
    }
  }

  const Channel* channel = nullptr;
  if (options.channel_id) {
    if (const auto found = service.channels.find(*options.channel_id); found != service.channels.end()) {
      channel = &found->second;
    }
  }
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  // Channels of importance min or low (1, 2) show as low urgency.
  const bool low = channel != nullptr && channel->importance && *channel->importance <= 2;
  // Urgency is a byte hint: 0 for low, 1 for normal.
  g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(low ? 0 : 1));
  // silent takes precedence over any channel sound.
  if (options.silent) {
    g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
  } else if (channel != nullptr && channel->sound) {
    const std::string& sound = *channel->sound;
    // A sound beginning with '/' goes as a file path, anything else as a sound name.
    if (sound.front() == '/') {
      g_variant_builder_add(&hints, "{sv}", "sound-file", g_variant_new_string(sound.c_str()));
    } else {
      g_variant_builder_add(&hints, "{sv}", "sound-name", g_variant_new_string(sound.c_str()));
    }
  }
  return g_variant_new("(susssasa{sv}i)", service.app_name.c_str(), replaces, icon.c_str(), options.title.c_str(),
                       body.c_str(), &actions, &hints, -1);
}

// Carries one show across its async steps. It travels as raw user data through each GDBus call and
// is taken back into a unique_ptr in the callback, so there is one owner at a time, and each path
// through the callbacks calls done once.
struct NotifyCall {
  WeakService service;
  Options options;
  Done done;
};

// Keeps active and active_by_server_id as mirror images. Before inserting, it drops the same
// program id's old record (a replace may get a new server id), any record holding this server id,
// and at max_active the record with the smallest sequence. Example: at a limit of 2 with sequences
// 5 and 7, a third show drops sequence 5.
void record_shown(Service& service, const Options& options, std::uint32_t server_id) {
  const std::int32_t id = *options.id;
  if (const auto old = service.active.find(id); old != service.active.end()) {
    service.active_by_server_id.erase(old->second.server_id);
    service.active.erase(old);
  }
  if (const auto taken = service.active_by_server_id.find(server_id); taken != service.active_by_server_id.end()) {
    service.active.erase(taken->second);
    service.active_by_server_id.erase(taken);
  }
  if (service.active.size() >= max_active) {
    const auto oldest = std::ranges::min_element(
        service.active, {}, [](const auto& entry) { return entry.second.sequence; });
    service.active_by_server_id.erase(oldest->second.server_id);
    service.active.erase(oldest);
  }
  // next_sequence only grows, so sequence orders the records by when they were shown.
  service.active.emplace(id, Active{.options = options, .server_id = server_id, .sequence = service.next_sequence++});
  service.active_by_server_id[server_id] = id;
}

// show raised in_flight; this callback lowers it on success and failure alike while the Service
// lives. On success it records the server id, emits "notification" and answers null.
void send_notify(Service& service, GDBusConnection* bus, std::unique_ptr<NotifyCall> call) {
  GVariant* parameters = notify_parameters(service, call->options);
  g_dbus_connection_call(
      bus, server_name, server_path, server_interface, "Notify", parameters,
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, service.cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<NotifyCall> finished(static_cast<NotifyCall*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        const auto owner = finished->service.lock();
        if (owner) --owner->in_flight;
        if (reply == nullptr) {
          // With the Service alive, server_failure takes and frees the error; otherwise it is
          // cleared here.
          if (!owner) g_clear_error(&error);
          return finished->done(std::unexpected(owner ? server_failure(error) : closed_text));
        }
        guint32 server_id = 0;
        g_variant_get(reply, "(u)", &server_id);
        g_variant_unref(reply);
        // The server showed it but the Service is gone, so there is nothing to record into and the
        // caller gets closed_text.
        if (!owner) return finished->done(std::unexpected(closed_text));
        record_shown(*owner, finished->options, server_id);
        emit(*owner, "notification", to_json(finished->options));
        finished->done(Json(nullptr));
      },
      call.release());
}

// Asks for the capabilities once per server, then sends.
void ask_capabilities_then_notify(Service& service, GDBusConnection* bus, std::unique_ptr<NotifyCall> call) {
  // A set body_markup means the current server's capabilities are known; forget_server resets it,
  // so each server instance is asked once.
  if (service.body_markup.has_value()) return send_notify(service, bus, std::move(call));
  g_dbus_connection_call(
      bus, server_name, server_path, server_interface, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
      G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, service.cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<NotifyCall> finished(static_cast<NotifyCall*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        const auto owner = finished->service.lock();
        if (!owner) {
          g_clear_error(&error);
          if (reply != nullptr) g_variant_unref(reply);
          return finished->done(std::unexpected(closed_text));
        }
        if (reply == nullptr) {
          // A failure here ends the show without reaching send_notify, so in_flight is lowered
          // here instead.
          --owner->in_flight;
          return finished->done(std::unexpected(server_failure(error)));
        }
        const char** capabilities = nullptr;
        // "^a&s" yields a null-terminated array of pointers into `reply`. g_free releases only the
        // array, and `reply` is unreferenced after the loop that reads the strings.
        g_variant_get(reply, "(^a&s)", &capabilities);
        bool markup = false;
        for (const char** capability = capabilities; capability != nullptr && *capability != nullptr; ++capability) {
          markup = markup || g_strcmp0(*capability, "body-markup") == 0;
        }
        g_free(capabilities);
        g_variant_unref(reply);
        owner->body_markup = markup;
        // Continues on the same connection the capability reply came from.
        send_notify(*owner, G_DBUS_CONNECTION(source), std::move(finished));
      },
      call.release());
}

}  // namespace

// Replaces any earlier connection, subscribes both server signals and starts the name watch, each
// with its own WeakService that free_weak releases. The watch fills server_owner, which
// on_server_signal needs before it accepts any signal.
void attach_bus(Service& service, GDBusConnection* bus) {
  detach_bus(service);
  service.bus = G_DBUS_CONNECTION(g_object_ref(bus));
  for (const char* signal : {"ActionInvoked", "NotificationClosed"}) {
    const guint subscription = g_dbus_connection_signal_subscribe(
        bus, server_name, server_interface, signal, server_path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_server_signal,
        new WeakService(service.self), free_weak);
    (g_strcmp0(signal, "ActionInvoked") == 0 ? service.action_subscription : service.closed_subscription) =
        subscription;
  }
  service.name_watch =
      g_bus_watch_name_on_connection(bus, server_name, G_BUS_NAME_WATCHER_FLAGS_NONE, on_server_appeared,
                                     on_server_vanished, new WeakService(service.self), free_weak);
}

// The outward way to drop the connection, the subscriptions and every record tied to the server.
void release_bus(Service& service) { detach_bus(service); }

// Counts itself in in_flight before waiting for the bus, so shows queued for a connection count
// against max_in_flight; each failure path lowers the count again.
void show(Service& service, Options options, Done done) {
  if (service.in_flight >= max_in_flight) {
    return done(std::unexpected(std::string("Too many notifications are waiting for the server")));
  }
  ++service.in_flight;
  auto call = std::make_unique<NotifyCall>(NotifyCall{service.self, std::move(options), std::move(done)});
  // with_bus takes a std::function, which must be copyable, so the NotifyCall rides in a
  // shared_ptr and is moved into a fresh unique_ptr once the bus is ready.
  with_bus(service, [call = std::shared_ptr<NotifyCall>(std::move(call))](
                        std::expected<GDBusConnection*, std::string> bus) mutable {
    const auto owner = call->service.lock();
    if (!bus || !owner) {
      if (owner) --owner->in_flight;
      // A bus with the Service gone answers closed_text; a failed bus answers its own error, alive
      // or not.
      return call->done(std::unexpected(bus ? closed_text : bus.error()));
    }
    ask_capabilities_then_notify(*owner, *bus, std::make_unique<NotifyCall>(std::move(*call)));
  });
}

// No reply handler and no cancellable; NO_AUTO_START keeps the bus from starting a server just to
// close. Without a bus nothing is sent, though callers have already dropped their records.
void close_on_server(Service& service, const std::vector<std::uint32_t>& server_ids) {
  if (service.bus == nullptr) return;
  for (const std::uint32_t id : server_ids) {
    g_dbus_connection_call(service.bus, server_name, server_path, server_interface, "CloseNotification",
                           g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, call_timeout_ms,
                           nullptr, nullptr, nullptr);
  }
}

}  // namespace notification
