// The tray of the desktop port: status-notifier items on the session bus,
// the port's tray records turned into the item's settings. Without a session
// bus there is no notification area to show an icon in: the program then
// runs without one, as it runs without the single-instance claim, rather
// than not at all.

#include <memory>
#include <utility>

#include "platform/shell/desktop/desktop_port.h"
#include "platform/status_notifier/status_notifier.h"

namespace shell {

struct PortTray {
  std::shared_ptr<status_notifier::Item> item;
};

}  // namespace shell

namespace shell::desktop {
namespace {

// Modifiers first, then the key, as the menu convention names them.
std::vector<std::string> shortcut(const Accelerator& accelerator) {
  std::vector<std::string> keys;
  if (accelerator.control) keys.emplace_back("Control");
  if (accelerator.shift) keys.emplace_back("Shift");
  if (accelerator.alt) keys.emplace_back("Alt");
  if (accelerator.super) keys.emplace_back("Super");
  keys.push_back(accelerator.key);
  return keys;
}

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

std::vector<status_notifier::MenuEntry> menu_entries(const std::vector<MenuEntrySpec>& entries) {
  std::vector<status_notifier::MenuEntry> converted;
  converted.reserve(entries.size());
  for (const MenuEntrySpec& spec : entries) {
    status_notifier::MenuEntry entry;
    entry.label = spec.text;
    entry.enabled = spec.enabled;
    entry.kind = entry_kind(spec.kind);
    entry.checked = spec.checked;
    if (spec.accelerator && !spec.accelerator->key.empty()) entry.shortcut = shortcut(*spec.accelerator);
    entry.children = menu_entries(spec.children);
    converted.push_back(std::move(entry));
  }
  return converted;
}

status_notifier::ItemSettings item_settings(const TraySpec& spec) {
  status_notifier::ItemSettings settings;
  settings.id = spec.id;
  settings.title = spec.title;
  settings.tooltip = spec.tooltip;
  settings.visible = spec.visible;
  settings.item_is_menu = spec.menu_on_left_click;
  if (spec.icon) settings.icon = status_notifier::pixmap_from_rgba(rgba(*spec.icon), spec.icon->width, spec.icon->height);
  settings.menu = menu_entries(spec.menu.entries);
  return settings;
}

// The item's clicks as the port names them: the primary click is the left
// button, the secondary the middle one (the convention's SecondaryActivate),
// the context menu request the right one.
status_notifier::Clicked tray_clicked(std::function<void(TrayClick)> clicked) {
  if (!clicked) return {};
  return [clicked = std::move(clicked)](status_notifier::Click click, std::int32_t x, std::int32_t y) {
    TrayClick::Button button = TrayClick::Button::left;
    if (click == status_notifier::Click::secondary) button = TrayClick::Button::middle;
    if (click == status_notifier::Click::context) button = TrayClick::Button::right;
    clicked(TrayClick{button, x, y});
  };
}

}  // namespace

Result<PortTray*> export_tray(void*, const TraySpec& spec, TraySignals signals) {
  if (!status_notifier::session_bus_reachable()) return nullptr;
  auto item = status_notifier::export_item(item_settings(spec), std::move(signals.menu_activated),
                                           tray_clicked(std::move(signals.clicked)));
  if (!item) return fail(std::move(item.error().message));
  return new PortTray{std::move(*item)};
}

Result<> update_tray(PortTray* tray, const TraySpec& spec) {
  if (tray == nullptr) return fail("the tray icon is not shown");
  (void)item_settings(spec);
  return fail("the desktop port can't change a tray icon yet");
}

void withdraw_tray(PortTray* tray) {
  status_notifier::withdraw_item(*tray->item);
  delete tray;
}

}  // namespace shell::desktop
