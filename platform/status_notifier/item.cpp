// The item object (org.kde.StatusNotifierItem at /StatusNotifierItem), its
// bus name, and its registration with the watcher.

#include <unistd.h>

#include <string_view>

#include "platform/status_notifier/item_state.h"
#include "platform/text/utf8.h"

namespace status_notifier {
namespace {

// The bus carries UTF-8 texts without NUL only.
bool is_bus_text(std::string_view text) {
  return text.find('\0') == std::string_view::npos && text::is_valid_utf8(text);
}

bool carries_bus_texts(const ItemSettings& settings) {
  if (!is_bus_text(settings.id) || !is_bus_text(settings.tooltip)) return false;
  for (const MenuEntry& entry : settings.menu)
    if (!is_bus_text(entry.label)) return false;
  return true;
}

constexpr const char* watcher_name = "org.kde.StatusNotifierWatcher";

constexpr const char* item_interface_xml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="Activate">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="Scroll">
      <arg type="i" name="delta" direction="in"/>
      <arg type="s" name="orientation" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg type="s" name="status"/>
    </signal>
  </interface>
</node>)xml";

GVariant* pixmaps(const std::optional<Pixmap>& icon) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(iiay)"));
  if (icon) {
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, icon->argb.data(), icon->argb.size(), 1);
    g_variant_builder_add(&list, "(ii@ay)", icon->width, icon->height, bytes);
  }
  return g_variant_builder_end(&list);
}

GVariant* no_pixmaps() { return pixmaps(std::nullopt); }

GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                          GError** error, gpointer user_data) {
  const Item& item = *static_cast<const Item*>(user_data);
  const ItemSettings& s = item.settings;
  const std::string_view name = property;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(s.id.c_str());
  if (name == "Title") return g_variant_new_string(s.tooltip.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconPixmap") return pixmaps(s.icon);
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return no_pixmaps();
  if (name == "IconName" || name == "OverlayIconName" || name == "AttentionIconName" || name == "AttentionMovieName")
    return g_variant_new_string("");
  if (name == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), s.tooltip.c_str(), "");
  if (name == "ItemIsMenu") return g_variant_new_boolean(s.item_is_menu);
  if (name == "Menu") return g_variant_new_object_path(menu_object_path);
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return nullptr;
}

// Clicks on the icon itself do nothing of their own: the host opens the
// exported menu (on a primary click too while ItemIsMenu is set).
void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                    GDBusMethodInvocation* invocation, gpointer) {
  const std::string_view name = method;
  if (name == "ContextMenu" || name == "Activate" || name == "SecondaryActivate" || name == "Scroll")
    return g_dbus_method_invocation_return_value(invocation, nullptr);
  g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s", method);
}

const GDBusInterfaceVTable item_vtable{on_method_call, on_get_property, nullptr, {}};

// A watcher is there (at start, or it appeared later): register with it.
void on_watcher_appeared(GDBusConnection* connection, const gchar*, const gchar*, gpointer user_data) {
  const Item& item = *static_cast<const Item*>(user_data);
  g_dbus_connection_call(connection, watcher_name, "/StatusNotifierWatcher", watcher_name,
                         "RegisterStatusNotifierItem", g_variant_new("(s)", item.bus_name.c_str()), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

Result<> request_name(GDBusConnection* connection, const std::string& name) {
  constexpr guint32 do_not_queue = 4;
  constexpr guint32 primary_owner = 1;
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", name.c_str(), do_not_queue), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      &error);
  if (!reply) {
    std::string message = "cannot own the tray's bus name: " + std::string(error->message);
    g_error_free(error);
    return std::unexpected(Error{std::move(message)});
  }
  guint32 result = 0;
  g_variant_get(reply, "(u)", &result);
  g_variant_unref(reply);
  if (result != primary_owner) return std::unexpected(Error{"the tray's bus name " + name + " is taken"});
  return {};
}

void release_name(GDBusConnection* connection, const std::string& name) {
  GVariant* reply =
      g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "ReleaseName", g_variant_new("(s)", name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                                  -1, nullptr, nullptr);
  if (reply) g_variant_unref(reply);
}

std::string next_bus_name() {
  static unsigned counter = 0;
  return "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

Error take_error(std::string_view what, GError* error) {
  Error out{std::string(what) + ": " + (error ? error->message : "unknown error")};
  if (error) g_error_free(error);
  return out;
}

}  // namespace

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

bool session_bus_reachable() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  g_object_unref(bus);
  return true;
}

Item::~Item() {
  withdraw_item(*this);
  if (connection) g_object_unref(connection);
}

Result<std::shared_ptr<Item>> export_item(ItemSettings settings, MenuActivated on_menu_activated, Clicked) {
  if (!carries_bus_texts(settings)) return std::unexpected(Error{"the tray's texts must be UTF-8 text without NUL"});
  auto item = std::make_shared<Item>();
  item->settings = std::move(settings);
  item->on_menu_activated = std::move(on_menu_activated);
  item->self = item;

  GError* error = nullptr;
  item->connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!item->connection) return std::unexpected(take_error("no session bus for the tray", error));

  // The objects are in place before the name is taken, so that whoever sees
  // the name can read them at once.
  item->item_registration = export_object(*item, item_object_path, item_interface_xml, item_vtable, &error);
  if (item->item_registration == 0) return std::unexpected(take_error("cannot export the tray item", error));
  item->menu_registration = register_menu_object(*item, &error);
  if (item->menu_registration == 0) return std::unexpected(take_error("cannot export the tray menu", error));

  item->bus_name = next_bus_name();
  if (auto owned = request_name(item->connection, item->bus_name); !owned) {
    item->bus_name.clear();
    return std::unexpected(owned.error());
  }
  item->watcher_watch = g_bus_watch_name_on_connection(item->connection, watcher_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                       on_watcher_appeared, nullptr, item.get(), nullptr);
  return item;
}

void withdraw_item(Item& item) {
  if (item.withdrawn) return;
  item.withdrawn = true;
  if (item.watcher_watch) g_bus_unwatch_name(item.watcher_watch);
  item.watcher_watch = 0;
  if (!item.connection) return;
  if (item.item_registration) g_dbus_connection_unregister_object(item.connection, item.item_registration);
  if (item.menu_registration) g_dbus_connection_unregister_object(item.connection, item.menu_registration);
  item.item_registration = item.menu_registration = 0;
  if (!item.bus_name.empty()) release_name(item.connection, item.bus_name);
  g_dbus_connection_flush_sync(item.connection, nullptr, nullptr);
}

const std::string& bus_name(const Item& item) { return item.bus_name; }

}  // namespace status_notifier
