// Headless menus and tray icons: records, and the application's menu-event
// listeners.

#include "platform/shell/headless/state.h"

namespace shell {

// The application handle is unused; the item is only assembled from its arguments and cannot fail.
Result<MenuItem> menu_item(const AppHandle&, std::string id, std::string text, bool enabled,
                           std::optional<std::string> accelerator) {
  return MenuItem{std::move(id), std::move(text), enabled, std::move(accelerator)};
}

Result<Menu> menu_with_items(const AppHandle&, std::vector<MenuItem> items) { return Menu{std::move(items)}; }

Result<> tray_build(const AppHandle& app, TrayBuilder builder) {
  AppState& state = *app.state;
  headless::note(state, "tray " + builder.id);
  // Checked after the note, so a refused build is still noted; on failure neither the menu
  // listener nor the tray record is added.
  if (state.failures.tray_build) return fail("the tray icon \"" + builder.id + "\" could not be created");
  core::add_menu_listener(state.core, std::move(builder.on_menu_event));
  // The builder is taken by value, so its fields can be moved into the kept record; the menu-event
  // listener was moved out just above and is not kept here.
  state.trays.push_back({std::move(builder.id), std::move(builder.tooltip), std::move(builder.menu),
                         builder.menu_on_left_click, std::move(builder.icon)});
  return {};
}

}  // namespace shell
