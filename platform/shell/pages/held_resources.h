#pragma once
// The shell's side of the pages' resources: a web view's table is made with
// its first resource and goes, with everything in it, when the page's
// document changes or the web view goes. Its page trays are then withdrawn
// and the menu bars it set are taken down.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/shell/resources/menu_options.h"
#include "platform/shell/resources/page_resources.h"
#include "platform/shell/resources/resource_table.h"
#include "platform/shell/types/shell_types.h"

namespace shell {

// Everything the shell keeps for the application's pages: their resource
// tables, the menus set as bars, the application's own tray ids.
resources::PageResources& page_records(const AppHandle& app);

// The web view's table, made (with its clean-up at the next document
// change) when it has none.
resources::WebviewResources& page_resources(const AppHandle& app, std::string_view webview_label);

// Holds `resource` for the web view's page: its rid.
Result<std::uint32_t> hold_page_resource(const AppHandle& app, std::string_view webview_label,
                                         resources::Resource resource);

// What menu nodes made for the web view's page are built with: its budget,
// its owner record, generated ids, and the lookups of its own items and images.
resources::MenuBuilding menu_building(const AppHandle& app, std::string_view webview_label,
                                      std::function<resources::Parsed<resources::NodePtr>(const resources::Json&)> item,
                                      std::function<resources::Parsed<std::shared_ptr<const resources::ImageResource>>(
                                          const resources::Json&)> image);

// The page's document changed or its web view went: its resources go, its
// trays are withdrawn and the menu bars it set are taken down.
void forget_page_resources(const AppHandle& app, std::string_view webview_label);

}  // namespace shell
