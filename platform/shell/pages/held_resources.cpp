/*
 * Keeps the per-web-view resource tables of the application's pages. page_resources makes a table
 * on first use and at the same time registers a document-change clean-up that calls
 * forget_page_resources for that label; hold_page_resource and menu_building both go through it,
 * so every page that holds a resource or builds a menu gets that clean-up. forget_page_resources
 * takes the table out, withdraws each page tray it held, then takes down the page's menu bars.
 */
#include "platform/shell/pages/held_resources.h"

#include "platform/shell/app/state.h"
#include "platform/shell/pages/page_bridge.h"
#include "platform/shell/pages/page_menus.h"
#include "platform/shell/pages/page_trays.h"

namespace shell {
namespace {

std::string generated_id_prefix(resources::MenuKind kind) {
  switch (kind) {
    case resources::MenuKind::menu: return "menu-";
    case resources::MenuKind::item: return "menu-item-";
    case resources::MenuKind::check: return "check-item-";
    case resources::MenuKind::icon: return "icon-item-";
    case resources::MenuKind::submenu: return "submenu-";
    case resources::MenuKind::predefined: return "predefined-";
  }
  // Reached only for a value outside the listed kinds; each listed kind returns above.
  return "item-";
}

}  // namespace

resources::PageResources& page_records(const AppHandle& app) { return app.state->resources; }

resources::WebviewResources& page_resources(const AppHandle& app, std::string_view webview_label) {
  auto [table, made] = resources::webview_resources(app.state->resources.tables, webview_label);
  if (made) {
    // The clean-up holds the state weakly, because it is stored in the application's own state;
    // once the application is gone it does nothing.
    const std::weak_ptr<AppState> weak = app.state;
    on_document_change(app, webview_label, [weak, label = std::string(webview_label)] {
      if (auto state = weak.lock()) forget_page_resources(AppHandle{state}, label);
    });
  }
  return *table;
}

Result<std::uint32_t> hold_page_resource(const AppHandle& app, std::string_view webview_label,
                                         resources::Resource resource) {
  // Called only for its side effect: the table and its clean-up exist before the resource is held.
  page_resources(app, webview_label);
  return resources::hold(app.state->resources.tables, webview_label, std::move(resource));
}

resources::MenuBuilding menu_building(const AppHandle& app, std::string_view webview_label,
                                      std::function<resources::Parsed<resources::NodePtr>(const resources::Json&)> item,
                                      std::function<resources::Parsed<std::shared_ptr<const resources::ImageResource>>(
                                          const resources::Json&)> image) {
  resources::WebviewResources& table = page_resources(app, webview_label);
  resources::MenuBuilding building;
  building.budget = table.budget;
  building.owner = resources::PageOwner{std::string(webview_label), table.document};
  building.app_name = about_name(app);
  building.next_id = [weak = std::weak_ptr<AppState>(app.state)](resources::MenuKind kind) {
    auto state = weak.lock();
    // One counter serves every page and kind, so an item and then a check item get menu-item-7 and
    // check-item-8; with the application gone the number is 0.
    const std::uint64_t number = state ? state->resources.next_generated_id++ : 0;
    return generated_id_prefix(kind) + std::to_string(number);
  };
  building.item = std::move(item);
  building.image = std::move(image);
  return building;
}

void forget_page_resources(const AppHandle& app, std::string_view webview_label) {
  resources::PageResources& records = app.state->resources;
  // The table is taken out of the records first, so its trays are withdrawn from a table the
  // records no longer hold.
  auto taken = resources::take_webview(records.tables, webview_label);
  if (taken) {
    for (auto& [rid, resource] : taken->held)
      if (auto* tray = std::get_if<std::shared_ptr<resources::PageTray>>(&resource)) withdraw_page_tray(app, **tray);
  }
  take_down_menus_of(app, webview_label);
}

}  // namespace shell
