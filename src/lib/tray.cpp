/*
 * Maps the three tray menu ids to actions and back. build_tray turns tray_menu_items into shell
 * menu items, wraps them in a menu and a tray builder, and registers handle_tray_menu_event, which
 * resolves each clicked id through tray_menu_action before acting on the main window or the
 * application.
 */
#include "src/lib/tray.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/shell/app/app.h"
#include "src/lib/main_window.h"

namespace sorbenta {

std::optional<TrayMenuAction> tray_menu_action(std::string_view id) {
  // Linear scan over the three entries; the first entry whose id equals the argument wins.
  for (const TrayMenuItem& item : tray_menu_items)
    if (item.id == id) return item.action;
  return std::nullopt;
}

shell::Result<> build_tray(const shell::AppHandle& app) {
  std::vector<shell::MenuItem> items;
  for (const TrayMenuItem& entry : tray_menu_items) {
    auto item = shell::menu_item(app, std::string(entry.id), std::string(entry.text), true, std::nullopt);
    // Stops at the first item that fails, so no menu or tray is built from a partial list.
    if (!item) return std::unexpected(std::move(item.error()));
    items.push_back(std::move(*item));
  }
  auto menu = shell::menu_with_items(app, std::move(items));
  if (!menu) return std::unexpected(std::move(menu.error()));

  shell::TrayBuilder tray = shell::tray_builder(std::string(tray_id));
  tray.tooltip = std::string(tray_tooltip);
  tray.menu = std::move(*menu);
  tray.menu_on_left_click = true;
  tray.on_menu_event = handle_tray_menu_event;
  if (auto icon = shell::default_window_icon(app)) {
    // An image that can't be turned into a tray icon leaves the tray without
    // one; that is not an error.
    (void)shell::tray_set_icon(tray, std::move(*icon));
  }
  return shell::tray_build(app, std::move(tray));
}

void handle_tray_menu_event(const shell::AppHandle& app, const shell::MenuEvent& event) {
  const auto action = tray_menu_action(event.id);
  if (!action) return;
  switch (*action) {
    case TrayMenuAction::open:
      show_main_window(app);
      return;
    case TrayMenuAction::hide:
      // Does nothing when no window carries the label; a failed hide is ignored.
      if (auto window = shell::find_window(app, main_window_label)) (void)shell::hide(*window);
      return;
    case TrayMenuAction::quit:
      shell::exit_app(app, 0);
      return;
  }
}

}  // namespace sorbenta
