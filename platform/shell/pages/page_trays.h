#pragma once
// Pages' own tray icons, shown by the port beside the application's: shown,
// shown again after a change, withdrawn. A click on the icon goes to the
// page's tray channel as {type: "Click", id, position, button, buttonState};
// a menu entry chosen is carried out as in any page menu, for the window of
// the web view that owns the tray.

#include "platform/shell/resources/page_tray.h"
#include "platform/shell/types/shell_types.h"

namespace shell {

// Shows the tray; without a notification area it stays unshown, and that is
// no error.
Result<> show_page_tray(const AppHandle& app, const std::shared_ptr<resources::PageTray>& tray);
// Shows the tray as its record now says.
Result<> update_page_tray(const AppHandle& app, resources::PageTray& tray);
void withdraw_page_tray(const AppHandle& app, resources::PageTray& tray);

}  // namespace shell
