#pragma once
// Pages' own tray icons, shown by the port beside the application's: shown,
// shown again after a change, withdrawn. A click on the icon goes to the
// page's tray channel as {type: "Click", id, position, button, buttonState};
// a menu entry chosen goes to the caller's hook, which carries it out as in
// any page menu (page_menus.h).

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/shell/resources/page_tray.h"
#include "platform/shell/types/shell_types.h"

namespace shell {

// An entry chosen in the tray's menu as it was last shown.
using TrayMenuChosen = std::function<void(const AppHandle& app, const resources::PageTray& tray, std::size_t entry)>;

// Shows the tray; without a notification area it stays unshown, and that is
// no error. The entries chosen in its menu go to `on_menu_entry` while the
// tray is shown.
Result<> show_page_tray(const AppHandle& app, const std::shared_ptr<resources::PageTray>& tray,
                        TrayMenuChosen on_menu_entry);
// Shows the tray as its record now says.
Result<> update_page_tray(const AppHandle& app, resources::PageTray& tray);
void withdraw_page_tray(const AppHandle& app, resources::PageTray& tray);

}  // namespace shell
