/*
 * Wraps methods of the message bus itself (org.freedesktop.DBus) for the single-instance facility.
 * Each synchronous call goes through call(), which blocks for at most the caller's timeout and has
 * GDBus check the reply's type. unix_user_async is the exception: it waits on the thread-default
 * main context, with the UserQuery it allocates living until its callback has run.
 */
#include "platform/single_instance/message_bus.h"

namespace single_instance {
namespace {

constexpr const char* bus_name = "org.freedesktop.DBus";
constexpr const char* bus_path = "/org/freedesktop/DBus";
constexpr const char* bus_interface = "org.freedesktop.DBus";

// RequestName's flag and answers (D-Bus specification, "Message Bus Messages").
constexpr guint32 do_not_queue = 4;
// With do_not_queue, RequestName answers either of these when the name is this connection's;
// anything else means another connection holds it.
constexpr guint32 primary_owner = 1;
constexpr guint32 already_owner = 4;

// The floating `parameters` is consumed by the call; a reply of another type than `reply_type`
// comes back as an error, so the callers read the reply only when it is non-null.
GVariant* call(GDBusConnection* bus, const char* method, GVariant* parameters, const char* reply_type,
               int timeout_ms, GError** error) {
  return g_dbus_connection_call_sync(bus, bus_name, bus_path, bus_interface, method, parameters,
                                     G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE, timeout_ms, nullptr, error);
}

struct UserQuery {
  void (*done)(std::optional<uid_t>, gpointer);
  gpointer data;
};

// Runs once per query on the context the call was made from; a failed call gives an empty user,
// and the query is freed only after `done` has returned.
void on_unix_user(GObject* source, GAsyncResult* result, gpointer data) {
  auto* query = static_cast<UserQuery*>(data);
  std::optional<uid_t> user;
  if (GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr)) {
    guint32 uid = 0;
    g_variant_get(reply, "(u)", &uid);
    user = uid;
    g_variant_unref(reply);
  }
  query->done(user, query->data);
  delete query;
}

}  // namespace

std::expected<NameRequest, std::string> request_name(GDBusConnection* bus, const std::string& name, int timeout_ms) {
  GError* error = nullptr;
  // Without do_not_queue the bus would queue this connection behind the owner instead of answering
  // at once.
  GVariant* reply = call(bus, "RequestName", g_variant_new("(su)", name.c_str(), do_not_queue), "(u)", timeout_ms, &error);
  if (reply == nullptr) {
    std::string message = error->message;
    g_error_free(error);
    return std::unexpected(std::move(message));
  }
  guint32 answer = 0;
  g_variant_get(reply, "(u)", &answer);
  g_variant_unref(reply);
  return answer == primary_owner || answer == already_owner ? NameRequest::owned : NameRequest::taken;
}

void release_name(GDBusConnection* bus, const std::string& name, int timeout_ms) {
  if (GVariant* reply = call(bus, "ReleaseName", g_variant_new("(s)", name.c_str()), "(u)", timeout_ms, nullptr))
    g_variant_unref(reply);
}

std::optional<std::string> name_owner(GDBusConnection* bus, const std::string& name, int timeout_ms) {
  GVariant* reply = call(bus, "GetNameOwner", g_variant_new("(s)", name.c_str()), "(s)", timeout_ms, nullptr);
  if (reply == nullptr) return std::nullopt;
  const char* owner = nullptr;
  g_variant_get(reply, "(&s)", &owner);
  // The "&s" string borrows from the reply, so it is copied before the reply is freed.
  std::string out = owner;
  g_variant_unref(reply);
  return out;
}

std::optional<uid_t> unix_user(GDBusConnection* bus, const std::string& unique_name, int timeout_ms) {
  GVariant* reply =
      call(bus, "GetConnectionUnixUser", g_variant_new("(s)", unique_name.c_str()), "(u)", timeout_ms, nullptr);
  if (reply == nullptr) return std::nullopt;
  guint32 uid = 0;
  g_variant_get(reply, "(u)", &uid);
  g_variant_unref(reply);
  return uid;
}

void unix_user_async(GDBusConnection* bus, const std::string& unique_name,
                     void (*done)(std::optional<uid_t>, gpointer), gpointer data) {
  // -1 leaves the wait to GDBus's own default limit.
  g_dbus_connection_call(bus, bus_name, bus_path, bus_interface, "GetConnectionUnixUser",
                         g_variant_new("(s)", unique_name.c_str()), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
                         nullptr, on_unix_user, new UserQuery{done, data});
}

}  // namespace single_instance
