#pragma once
// Everything the shell keeps for pages' images, menus and trays: the
// resource tables, the menus set as menu bars, the ids of the application's
// own tray icons (which no page may take) and the counter of generated ids.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/resources/menu_node.h"
#include "platform/shell/resources/resource_table.h"

namespace shell::resources {

// A menu that a page set as a menu bar.
struct BarMenu {
  NodePtr menu;
  PageOwner owner;
};

struct PageResources {
  ResourceTables tables;
  // The windows' own menu bars, by window label.
  std::map<std::string, BarMenu, std::less<>> window_menus;
  // The application menu: the bar of every window without a menu of its own.
  std::optional<BarMenu> app_menu;
  std::vector<std::string> app_tray_ids;
  std::uint64_t next_generated_id = 1;
};

}  // namespace shell::resources
