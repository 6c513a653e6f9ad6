#pragma once
// Where pages' menus are shown: window menu bars (a window's own menu, else
// the application menu, which this desktop shows as the bar of every window
// without one of its own), context menus, and tray menus (page_trays.h). A
// change to a node shows every bar and tray menu that holds it again; an
// entry chosen in any of them is carried out here.

#include <optional>
#include <string_view>

#include "platform/shell/port/port.h"
#include "platform/shell/resources/menu_render.h"
#include "platform/shell/resources/page_resources.h"
#include "platform/shell/resources/page_tray.h"
#include "platform/shell/types/shell_types.h"

namespace shell {

// Sets the window's own menu bar; the menu it replaces, if any.
Result<resources::NodePtr> set_window_menu(const AppHandle& app, const WindowHandle& window, resources::BarMenu bar);
// Sets the application menu; the one it replaces, if any.
Result<resources::NodePtr> set_app_menu(const AppHandle& app, resources::BarMenu bar);
// Shows the menu as a context menu of the window, at `at` (physical pixels
// in its web view) or at the pointer.
Result<> popup_page_menu(const AppHandle& app, const WindowHandle& window, const resources::NodePtr& root,
                         std::optional<MenuPosition> at);

// Shows the window's bar as it now is: its own menu, else the application
// menu; nothing when it has neither and never had a bar.
void show_window_bar(const AppHandle& app, const WindowHandle& window);
// Shows again every bar and page tray menu that holds `changed`.
void show_changed_menu(const AppHandle& app, const resources::MenuNode& changed);

// Carries out entry `entry` of a menu shown in (or, for a tray, on behalf of)
// the window labelled `window_label`: a check item flips its mark; a
// predefined item runs its action on that window; the id of a page's item
// goes to its own channel and to those of the containers above it, once each.
void activate_menu_entry(const AppHandle& app, const resources::MenuRendering& rendering, std::size_t entry,
                         std::string_view window_label);
// Carries out entry `entry` of a page tray's menu as it was last shown, on
// behalf of the window of the web view that owns the tray.
void activate_tray_menu_entry(const AppHandle& app, const resources::PageTray& tray, std::size_t entry);

// Takes down the bars that the web view's page set.
void take_down_menus_of(const AppHandle& app, std::string_view webview_label);
// The window went: its bar record goes with it.
void forget_window_menu(AppState& app, std::string_view window_label);

}  // namespace shell
