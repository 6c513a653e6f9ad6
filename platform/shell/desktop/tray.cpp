// The tray of the desktop port: a status-notifier item on the session bus.
// Without a session bus there is no notification area to show the icon in:
// the program then runs without one, as it runs without the single-instance
// claim, rather than not at all.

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

Result<PortTray*> export_tray(void*, const TraySpec& spec, TraySignals signals) {
  if (!status_notifier::session_bus_reachable()) return nullptr;
  status_notifier::ItemSettings settings;
  settings.id = spec.id;
  settings.tooltip = spec.tooltip;
  settings.item_is_menu = spec.menu_on_left_click;
  if (spec.icon) settings.icon = status_notifier::pixmap_from_rgba(rgba(*spec.icon), spec.icon->width, spec.icon->height);
  for (const MenuEntrySpec& entry : spec.menu.entries) settings.menu.push_back(status_notifier::text_entry(entry.text, entry.enabled));
  auto item = status_notifier::export_item(std::move(settings), std::move(signals.menu_activated));
  if (!item) return fail(std::move(item.error().message));
  return new PortTray{std::move(*item)};
}

Result<> update_tray(PortTray*, const TraySpec&) { return fail("the desktop port can't change a tray icon yet"); }

void withdraw_tray(PortTray* tray) {
  status_notifier::withdraw_item(*tray->item);
  delete tray;
}

}  // namespace shell::desktop
