#pragma once
// The tray icon in the notification area and its three-item menu: the
// program's handle while the main window is hidden.

#include <array>
#include <optional>
#include <string_view>

#include "platform/shell/tray/tray.h"

namespace sorbenta {

enum class TrayMenuAction { open, hide, quit };

struct TrayMenuItem {
  TrayMenuAction action;
  std::string_view id;
  std::string_view text;
};

// The menu's items in menu order, all enabled, with no accelerator.
inline constexpr std::array<TrayMenuItem, 3> tray_menu_items{{
    {TrayMenuAction::open, "open", "Open Sorbenta"},
    {TrayMenuAction::hide, "hide", "Hide to Tray"},
    {TrayMenuAction::quit, "quit", "Quit"},
}};

inline constexpr std::string_view tray_id = "sorbenta-tray";
inline constexpr std::string_view tray_tooltip = "Sorbenta";

// The action of a menu item id, compared exactly (letter case and spaces
// included); none for any other id.
std::optional<TrayMenuAction> tray_menu_action(std::string_view id);

// Creates the tray icon with its menu, the default window icon as its
// picture (none when the application has none or it can't be converted),
// the menu on a left click as on a right click, and handle_tray_menu_event
// as its menu-event handler. The shell keeps the icon until the program
// exits. The first error of the items, the menu or the icon is returned.
shell::Result<> build_tray(const shell::AppHandle& app);

// Carries out a click on a menu item: "open" shows, restores and focuses the
// main window, "hide" hides it, "quit" ends the program with exit code 0.
// Any other id does nothing.
void handle_tray_menu_event(const shell::AppHandle& app, const shell::MenuEvent& event);

}  // namespace sorbenta
