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

  bool operator==(const Pixmap&) const = default;
};

// Converts RGBA pixels (alpha not premultiplied); none when the buffer does
// not hold width x height pixels or a side is zero or too large.
std::optional<Pixmap> pixmap_from_rgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                       std::uint32_t height);

enum class EntryKind { standard, separator, check, submenu };

// One entry of the menu. The entries are numbered in depth-first order from
// 0, a submenu before its children (dbusmenu id = number + 1).
struct MenuEntry {
  std::string label;
  bool enabled = true;
  EntryKind kind = EntryKind::standard;
  bool checked = false;                // check entries
  std::vector<std::string> shortcut;   // modifiers then the key: {"Control", "Shift", "n"}; empty: none
  std::vector<std::uint8_t> icon_png;  // a PNG file's bytes; empty: none
  std::vector<MenuEntry> children;     // submenus

  bool operator==(const MenuEntry&) const = default;
};

// A plain text entry.
inline MenuEntry text_entry(std::string label, bool enabled = true) {
  MenuEntry entry;
  entry.label = std::move(label);
  entry.enabled = enabled;
  return entry;
}

struct ItemSettings {
  std::string id;
  std::string title;    // empty: the tooltip stands for it
  std::string tooltip;
  std::optional<Pixmap> icon;
  // A click on the icon opens the menu, as the secondary click does.
  bool item_is_menu = true;
  // A hidden item stays registered with its status "Passive".
  bool visible = true;
  std::vector<MenuEntry> menu;
};

// Called with the number of the clicked menu entry.
using MenuActivated = std::function<void(std::size_t index)>;

// A click on the icon itself that the host handed to the item (Activate,
// SecondaryActivate, ContextMenu), at a desktop position.
enum class Click { primary, secondary, context };
using Clicked = std::function<void(Click click, std::int32_t x, std::int32_t y)>;

struct Item;  // the exported objects, the bus name and the watcher watch

// Whether the session bus can be reached (there is no notification area
// without one).
bool session_bus_reachable();

// Opens a session-bus connection of the item's own, exports the item and its
// menu there under a name of their own, and registers with the watcher now and whenever one appears.
// Clicks on the icon reach `on_clicked` (when given) from an idle callback,
// as menu clicks do. Texts that the bus can't carry (not UTF-8, or with NUL)
// and submenus nested more than 16 levels deep are errors.
Result<std::shared_ptr<Item>> export_item(ItemSettings settings, MenuActivated on_menu_activated,
                                          Clicked on_clicked = {});

// Shows the item as `settings` now say: the host is told what changed
// (NewTitle, NewIcon, NewToolTip, NewStatus, and the menu's LayoutUpdated
// with a new revision). The id stays the item's first. Texts that the bus
// can't carry, a menu nested too deep, and a withdrawn item are errors and
// change nothing.
Result<> update_item(Item& item, ItemSettings settings);

// Takes the item off the bus: its objects and its name are gone, and the
// release has reached the bus, when this returns. Safe to call twice.
void withdraw_item(Item& item);

// The item's well-known bus name ("org.kde.StatusNotifierItem-<pid>-<n>").
const std::string& bus_name(const Item& item);

}  // namespace status_notifier
