#pragma once
// The state of one exported item, shared by the item object (item.cpp) and
// its menu object (dbus_menu.cpp). Not part of the library's interface.

#include <gio/gio.h>

#include <memory>
#include <string>

#include "platform/status_notifier/status_notifier.h"

namespace status_notifier {

inline constexpr const char* item_object_path = "/StatusNotifierItem";
inline constexpr const char* menu_object_path = "/MenuBar";

struct Item {
  ItemSettings settings;
  MenuActivated on_menu_activated;
  std::weak_ptr<Item> self;  // for callbacks that may outlive the item
  GDBusConnection* connection = nullptr;
  std::string bus_name;
  guint item_registration = 0;
  guint menu_registration = 0;
  guint watcher_watch = 0;
  bool withdrawn = false;

  Item() = default;
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;
  ~Item();
};

// Exports the one interface of `interface_xml` at `path` on the item's
// connection, its calls answered by `vtable` with the item as user data. The
// registration id; 0 and `error` set on failure.
guint export_object(Item& item, const char* path, const char* interface_xml, const GDBusInterfaceVTable& vtable,
                    GError** error);

// Exports the menu object at menu_object_path; 0 and `error` set on failure.
guint register_menu_object(Item& item, GError** error);

}  // namespace status_notifier
