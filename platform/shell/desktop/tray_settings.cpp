// The port's tray records as status-notifier settings: the menu tree entry
// by entry (kinds, marks, shortcuts named as the menu convention names
// them, pictures as PNG files), the icon as ARGB pixels.

#include "platform/shell/desktop/tray_settings.h"

#include "platform/image/image.h"

#include <string>
#include <utility>
#include <vector>

namespace shell::desktop {
namespace {

// Modifiers first, then the key, as the menu convention names them.
std::vector<std::string> shortcut(const Accelerator& accelerator) {
  // With control and shift set and key "o" this gives {"Control", "Shift", "o"}; the modifier
  // order is fixed by these checks, and the key is always last.
  std::vector<std::string> keys;
  if (accelerator.control) keys.emplace_back("Control");
  if (accelerator.shift) keys.emplace_back("Shift");
  if (accelerator.alt) keys.emplace_back("Alt");
  if (accelerator.super) keys.emplace_back("Super");
  keys.push_back(accelerator.key);
  return keys;
}

// A plain item leaves the switch and ends as standard.
status_notifier::EntryKind entry_kind(MenuEntryKind kind) {
  switch (kind) {
    case MenuEntryKind::separator:
      return status_notifier::EntryKind::separator;
    case MenuEntryKind::check:
      return status_notifier::EntryKind::check;
    case MenuEntryKind::submenu:
      return status_notifier::EntryKind::submenu;
    case MenuEntryKind::item:
      break;
  }
  return status_notifier::EntryKind::standard;
}

// Recurses into children, so the whole tree is converted with the order of entries kept.
std::vector<status_notifier::MenuEntry> menu_entries(const std::vector<MenuEntrySpec>& entries) {
  std::vector<status_notifier::MenuEntry> converted;
  converted.reserve(entries.size());
  for (const MenuEntrySpec& spec : entries) {
    status_notifier::MenuEntry entry;
    entry.label = spec.text;
    entry.enabled = spec.enabled;
    entry.kind = entry_kind(spec.kind);
    entry.checked = spec.checked;
    // An accelerator with an empty key gives no shortcut at all, never a list of modifiers alone.
    if (spec.accelerator && !spec.accelerator->key.empty()) entry.shortcut = shortcut(*spec.accelerator);
    if (spec.icon) {
      // A picture that fails to encode only leaves this entry without an icon; the rest of the
      // menu is still built.
      auto png = image::encode_png(rgba(*spec.icon), spec.icon->width, spec.icon->height);
      if (png) entry.icon_png = std::move(*png);
    }
    entry.children = menu_entries(spec.children);
    converted.push_back(std::move(entry));
  }
  return converted;
}

}  // namespace

status_notifier::ItemSettings tray_item_settings(const TraySpec& spec) {
  status_notifier::ItemSettings settings;
  settings.id = spec.id;
  settings.title = spec.title;
  settings.tooltip = spec.tooltip;
  settings.visible = spec.visible;
  // A spec that opens the menu on a left click becomes an item that is its menu.
  settings.item_is_menu = spec.menu_on_left_click;
  if (spec.icon)
    settings.icon = status_notifier::pixmap_from_rgba(rgba(*spec.icon), spec.icon->width, spec.icon->height);
  settings.menu = menu_entries(spec.menu.entries);
  return settings;
}

status_notifier::Clicked tray_click_handler(std::function<void(TrayClick)> clicked) {
  // An empty function gives an empty handler rather than one that would call nothing.
  if (!clicked) return {};
  // The port's callback is moved into the lambda, which owns it from then on.
  return [clicked = std::move(clicked)](status_notifier::Click click, std::int32_t x, std::int32_t y) {
    // Left is the default, so the primary click and any kind not matched below map to it.
    TrayClick::Button button = TrayClick::Button::left;
    if (click == status_notifier::Click::secondary) button = TrayClick::Button::middle;
    if (click == status_notifier::Click::context) button = TrayClick::Button::right;
    clicked(TrayClick{button, x, y});
  };
}

}  // namespace shell::desktop
