// The item on the bus: its objects exported, its bus name, its registration
// with the watcher, and its withdrawal.

#include <unistd.h>

#include <string_view>

#include "platform/status_notifier/item_state.h"

namespace status_notifier {
namespace {

constexpr const char* watcher_name = "org.kde.StatusNotifierWatcher";

// A watcher is there (at start, or it appeared later): register with it.
void on_watcher_appeared(GDBusConnection* connection, const gchar*, const gchar*, gpointer user_data) {
  const Item& item = *static_cast<const Item*>(user_data);
  // Sends the item's bus name without awaiting a reply; since no callback is given, the outcome is
  // never seen here.
  g_dbus_connection_call(connection, watcher_name, "/StatusNotifierWatcher", watcher_name,
                         "RegisterStatusNotifierItem", g_variant_new("(s)", item.bus_name.c_str()), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

// A connection of the item's own: every item shows its objects at the
// paths the convention fixes (/StatusNotifierItem), so two items can't share
// one connection.
GDBusConnection* connect_to_session_bus(GError** error) {
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error);
  if (!address) return nullptr;
  // A connection separate from the process's shared session bus: these two flags make GDBus
  // authenticate and register with the bus, giving this connection its own unique name.
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, error);
  // Freed whether or not the connection was made; on failure error is already set.
  g_free(address);
  return connection;
}

Result<> request_name(GDBusConnection* connection, const std::string& name) {
  constexpr guint32 do_not_queue = 4;
  constexpr guint32 primary_owner = 1;
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", name.c_str(), do_not_queue), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      &error);
  // GDBus sets error whenever the synchronous call returns null, so its message can be read here.
  if (!reply) {
    std::string message = "cannot own the tray's bus name: " + std::string(error->message);
    g_error_free(error);
    return std::unexpected(Error{std::move(message)});
  }
  guint32 result = 0;
  g_variant_get(reply, "(u)", &result);
  g_variant_unref(reply);
  // Any other reply code, including already owning the name, is reported as the name being taken.
  if (result != primary_owner) return std::unexpected(Error{"the tray's bus name " + name + " is taken"});
  return {};
}

void release_name(GDBusConnection* connection, const std::string& name) {
  GVariant* reply =
      g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "ReleaseName", g_variant_new("(s)", name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                                  -1, nullptr, nullptr);
  // Errors are discarded and the reply is only dropped.
  if (reply) g_variant_unref(reply);
}

std::string next_bus_name() {
  static unsigned counter = 0;
  // Process id plus a per-process counter keeps names apart: the second item of process 1234 is
  // org.kde.StatusNotifierItem-1234-2.
  return "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// Takes ownership of error, which may be null, and prefixes its message with what failed.
Error take_error(std::string_view what, GError* error) {
  Error out{std::string(what) + ": " + (error ? error->message : "unknown error")};
  if (error) g_error_free(error);
  return out;
}

}  // namespace

// Registers the first interface of the XML at path on the item's connection, with the Item as
// user_data for the callbacks, so the Item must outlive the registration; returns 0 with error set
// on failure.
guint export_object(Item& item, const char* path, const char* interface_xml, const GDBusInterfaceVTable& vtable,
                    GError** error) {
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interface_xml, error);
  if (!node) return 0;
  // The registration keeps its own reference to the interface.
  const guint registration =
      g_dbus_connection_register_object(item.connection, path, node->interfaces[0], &vtable, &item, nullptr, error);
  g_dbus_node_info_unref(node);
  return registration;
}

// Probes the shared session bus, not any item's connection, and drops the reference at once.
bool session_bus_reachable() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  g_object_unref(bus);
  return true;
}

// withdraw_item returns early once withdrawn, so an earlier explicit withdrawal is not repeated.
Item::~Item() {
  withdraw_item(*this);
  if (connection) g_object_unref(connection);
}

Result<std::shared_ptr<Item>> export_item(ItemSettings settings, MenuActivated on_menu_activated,
                                          Clicked on_clicked) {
  // Settings are checked before anything touches the bus.
  if (auto checked = check_settings(settings); !checked) return std::unexpected(checked.error());
  auto item = std::make_shared<Item>();
  item->settings = std::move(settings);
  item->on_menu_activated = std::move(on_menu_activated);
  item->on_clicked = std::move(on_clicked);
  // Lets queued clicks hold weak references to this Item.
  item->self = item;

  GError* error = nullptr;
  item->connection = connect_to_session_bus(&error);
  // connect_to_session_bus leaves error set when it returns null; take_error frees it.
  if (!item->connection) return std::unexpected(take_error("no session bus for the tray", error));

  // The objects are in place before the name is taken, so that whoever sees
  // the name can read them at once.
  item->item_registration = register_item_object(*item, &error);
  if (item->item_registration == 0) return std::unexpected(take_error("cannot export the tray item", error));
  item->menu_registration = register_menu_object(*item, &error);
  if (item->menu_registration == 0) return std::unexpected(take_error("cannot export the tray menu", error));

  item->bus_name = next_bus_name();
  if (auto owned = request_name(item->connection, item->bus_name); !owned) {
    // Cleared so withdrawal does not release a name this item never owned.
    item->bus_name.clear();
    return std::unexpected(owned.error());
  }
  // on_watcher_appeared gets a raw pointer to the Item, so the watch must end before the Item
  // goes; withdraw_item removes it first.
  item->watcher_watch = g_bus_watch_name_on_connection(item->connection, watcher_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                       on_watcher_appeared, nullptr, item.get(), nullptr);
  return item;
}

void withdraw_item(Item& item) {
  // Runs at most once; withdrawn also stops deliver_click from reaching the listener for clicks
  // still queued.
  if (item.withdrawn) return;
  item.withdrawn = true;
  if (item.watcher_watch) g_bus_unwatch_name(item.watcher_watch);
  item.watcher_watch = 0;
  // Without a connection there are no registrations or name to undo, as each needs one.
  if (!item.connection) return;
  if (item.item_registration) g_dbus_connection_unregister_object(item.connection, item.item_registration);
  if (item.menu_registration) g_dbus_connection_unregister_object(item.connection, item.menu_registration);
  item.item_registration = item.menu_registration = 0;
  // The name goes last, after the objects are removed.
  if (!item.bus_name.empty()) release_name(item.connection, item.bus_name);
  // Sends what is queued (the last signals) and leaves the bus.
  g_dbus_connection_close_sync(item.connection, nullptr, nullptr);
}

// Empty until the name is owned, and after owning it failed.
const std::string& bus_name(const Item& item) { return item.bus_name; }

}  // namespace status_notifier
