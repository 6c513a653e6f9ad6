#pragma once
// The notification service record and the steps that the commands share.
// Internal to the library.

#include <gio/gio.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/notification/notification.h"
#include "platform/notification/options.h"

namespace notification {

struct Pending {
  Options options;
  guint timer = 0;  // the GLib source that brings it up, re-armed in steps
};

struct Active {
  Options options;
  std::uint32_t server_id = 0;
  std::uint64_t sequence = 0;  // order of showing, for forgetting the oldest
};

struct Listener {
  std::string event;
  std::function<void(const Json&)> call;
};

struct Service {
  std::weak_ptr<Service> self;  // handed to asynchronous callbacks
  std::string app_name;
  std::string default_icon;

  // The bus: given, or the session bus once connected.
  GDBusConnection* bus = nullptr;
  bool connecting = false;
  std::vector<std::function<void(std::expected<GDBusConnection*, std::string>)>> waiting_for_bus;
  GCancellable* cancellable = nullptr;  // cancelled when the service goes
  guint name_watch = 0;
  guint action_subscription = 0;
  guint closed_subscription = 0;

  // The notification server: its unique bus name while it owns the
  // well-known name (signals from any other sender are ignored), and
  // whether it reads the body as markup (unknown until asked).
  std::string server_owner;
  std::optional<bool> body_markup;
  std::size_t in_flight = 0;

  std::map<std::string, ActionType> action_types;
  std::map<std::string, Channel> channels;
  std::map<std::int32_t, Pending> pending;
  std::map<std::int32_t, Active> active;
  std::map<std::uint32_t, std::int32_t> active_by_server_id;
  std::uint64_t next_sequence = 0;
  std::int32_t next_id = 1;

  std::map<std::uint32_t, Listener> listeners;
  std::uint32_t next_listener = 1;

  Service() = default;
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;
  ~Service();
};

// Gives `options` an id of its own when the page chose none.
void assign_id(Service& service, Options& options);

// Sends one notification to the server now; `done` gets null once the
// server has taken it.
void show(Service& service, Options options, Done done);

// Asks the server to close the notifications with these server ids.
void close_on_server(Service& service, const std::vector<std::uint32_t>& server_ids);

// Keeps `options` until its time, then shows it.
void schedule(Service& service, Options options);
void cancel_pending(Service& service, std::int32_t id);

// Starts using `bus`: signal subscriptions and the server's name watch.
void attach_bus(Service& service, GDBusConnection* bus);
// Stops using the bus and forgets what the server showed.
void release_bus(Service& service);

void emit(Service& service, std::string_view event, const Json& payload);

}  // namespace notification
