#pragma once
// The application's own menus and tray icon: plain records checked here,
// shown by the port. Everything here is called on the main (event-loop)
// thread.

#include <optional>
#include <string>
#include <vector>

#include "platform/shell/types/shell_types.h"

namespace shell {

Result<MenuItem> menu_item(const AppHandle& app, std::string id, std::string text, bool enabled,
                           std::optional<std::string> accelerator);
Result<Menu> menu_with_items(const AppHandle& app, std::vector<MenuItem> items);

// Shows the tray icon and registers it with the application.
Result<> tray_build(const AppHandle& app, TrayBuilder builder);

}  // namespace shell
