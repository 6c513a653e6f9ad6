#pragma once
// A notification-area icon on the session bus, after the freedesktop
// StatusNotifierItem convention: the item (org.kde.StatusNotifierItem) with
// its menu exported as com.canonical.dbusmenu, registered with the
// notification-area host through org.kde.StatusNotifierWatcher.
//
// Everything here runs on the thread that owns the default GLib main context
// (the main thread); menu clicks are delivered there from an idle callback,
// after the bus call that carried them has been answered.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>


namespace status_notifier {

// What went wrong, as text.
struct Error {
  std::string message;
};

template <class T = void>
using Result = std::expected<T, Error>;

// An icon image as the convention carries it: 32-bit ARGB pixels in network
// byte order (bytes alpha, red, green, blue), rows top to bottom.
struct Pixmap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> argb;
};

// Converts RGBA pixels (alpha not premultiplied); none when the buffer does
// not hold width x height pixels or a side is zero or too large.
std::optional<Pixmap> pixmap_from_rgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                       std::uint32_t height);

struct MenuEntry {
  std::string label;
  bool enabled = true;
};

struct ItemSettings {
  std::string id;
  std::string tooltip;
  std::optional<Pixmap> icon;
  // A click on the icon opens the menu, as the secondary click does.
  bool item_is_menu = true;
  std::vector<MenuEntry> menu;
};

// Called with the index of the clicked menu entry.
using MenuActivated = std::function<void(std::size_t index)>;

struct Item;  // the exported objects, the bus name and the watcher watch

// Whether the session bus can be reached (there is no notification area
// without one).
bool session_bus_reachable();

// Connects to the session bus, exports the item and its menu under a name of
// their own, and registers with the watcher now and whenever one appears.
Result<std::shared_ptr<Item>> export_item(ItemSettings settings, MenuActivated on_menu_activated);

// Takes the item off the bus: its objects and its name are gone, and the
// release has reached the bus, when this returns. Safe to call twice.
void withdraw_item(Item& item);

// The item's well-known bus name ("org.kde.StatusNotifierItem-<pid>-<n>").
const std::string& bus_name(const Item& item);

}  // namespace status_notifier
