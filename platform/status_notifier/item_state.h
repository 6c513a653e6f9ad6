#pragma once
// The state of one exported item, shared by the item object (item.cpp) and
// its menu object (dbus_menu.cpp). Not part of the library's interface.

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/status_notifier/status_notifier.h"

namespace status_notifier {

inline constexpr const char* item_object_path = "/StatusNotifierItem";
inline constexpr const char* menu_object_path = "/MenuBar";

struct Item {
  ItemSettings settings;
  MenuActivated on_menu_activated;
  Clicked on_clicked;
  // The menu layout's revision, raised whenever the menu changes.
  std::uint32_t menu_revision = 1;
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

// The item's Title: its title, or its tooltip when it has none.
std::string item_title(const ItemSettings& settings);

// The item's Status: "Active" when visible, "Passive" when not.
const char* item_status(const ItemSettings& settings);

// Exports the item object at item_object_path; 0 and `error` set on failure.
guint register_item_object(Item& item, GError** error);

// Exports the menu object at menu_object_path; 0 and `error` set on failure.
guint register_menu_object(Item& item, GError** error);

// Whether the bus can carry `settings`: every text (id, title, tooltip, and
// the labels and shortcut keys of the whole menu) UTF-8 without NUL, and the
// menu nested no deeper than max_menu_depth.
Result<> check_settings(const ItemSettings& settings);

// How deep submenus may nest: the top-level entries are level 1. A layout
// message nests three containers per level (struct, array, variant) and the
// bus allows 64 in all, so a whole layout of more than 20 levels could not
// be sent at all.
inline constexpr std::size_t max_menu_depth = 16;

}  // namespace status_notifier
