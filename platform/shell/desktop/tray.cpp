// The tray of the desktop port: status-notifier items on the session bus
// (tray_settings.cpp turns the port's records into their settings). Without
// a session bus there is no notification area to show an icon in: the
// program then runs without one, as it runs without the single-instance
// claim, rather than not at all.

#include <memory>
#include <utility>

#include "platform/shell/desktop/desktop_port.h"
#include "platform/shell/desktop/tray_settings.h"
#include "platform/status_notifier/status_notifier.h"

namespace shell {

struct PortTray {
  std::shared_ptr<status_notifier::Item> item;
};

}  // namespace shell

namespace shell::desktop {

Result<PortTray*> export_tray(void*, const TraySpec& spec, TraySignals signals) {
  if (!status_notifier::session_bus_reachable()) return nullptr;
  auto item = status_notifier::export_item(tray_item_settings(spec), std::move(signals.menu_activated),
                                           tray_click_handler(std::move(signals.clicked)));
  if (!item) return fail(std::move(item.error().message));
  return new PortTray{std::move(*item)};
}

Result<> update_tray(PortTray* tray, const TraySpec& spec) {
  if (tray == nullptr) return fail("the tray icon is not shown");
  auto updated = status_notifier::update_item(*tray->item, tray_item_settings(spec));
  if (!updated) return fail(std::move(updated.error().message));
  return {};
}

void withdraw_tray(PortTray* tray) {
  status_notifier::withdraw_item(*tray->item);
  delete tray;
}

}  // namespace shell::desktop
