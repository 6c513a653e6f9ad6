// Changing an exported item: the new settings are stored and the host is
// told, by the item's and the menu's signals, what it has to read again.

#include <utility>

#include "platform/status_notifier/item_state.h"

namespace status_notifier {
namespace {

constexpr const char* item_interface = "org.kde.StatusNotifierItem";
constexpr const char* menu_interface = "com.canonical.dbusmenu";

// To every listener on the bus: no destination.
void emit(Item& item, const char* path, const char* interface, const char* signal, GVariant* parameters = nullptr) {
  g_dbus_connection_emit_signal(item.connection, nullptr, path, interface, signal, parameters, nullptr);
}

}  // namespace

Result<> update_item(Item& item, ItemSettings settings) {
  if (item.withdrawn) return std::unexpected(Error{"the tray item has been withdrawn"});
  if (auto checked = check_settings(settings); !checked) return checked;
  settings.id = item.settings.id;
  const ItemSettings before = std::exchange(item.settings, std::move(settings));
  const ItemSettings& now = item.settings;

  // Only what changed is announced.
  if (item_title(before) != item_title(now)) emit(item, item_object_path, item_interface, "NewTitle");
  if (before.icon != now.icon) emit(item, item_object_path, item_interface, "NewIcon");
  if (before.tooltip != now.tooltip) emit(item, item_object_path, item_interface, "NewToolTip");
  if (before.visible != now.visible)
    emit(item, item_object_path, item_interface, "NewStatus", g_variant_new("(s)", item_status(now)));
  if (before.menu != now.menu) {
    ++item.menu_revision;
    emit(item, menu_object_path, menu_interface, "LayoutUpdated", g_variant_new("(ui)", item.menu_revision, 0));
  }
  return {};
}

}  // namespace status_notifier
