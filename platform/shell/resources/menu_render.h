#pragma once
// A menu as a port shows it: the MenuSpec of a root's items, and for each
// entry number (depth-first from 0, a submenu before its children) the
// nodes from the root down to the entry's node, so that an activation the
// port reports maps back to the node and the containers it lies in. The
// predefined items of other systems' menus are left out.

#include <cstddef>
#include <vector>

#include "platform/shell/port/port.h"
#include "platform/shell/resources/menu_node.h"

namespace shell::resources {

struct MenuRendering {
  MenuSpec spec;
  std::vector<std::vector<NodePtr>> paths;  // by entry number: the root first, the entry's node last
};

MenuRendering render_menu(const NodePtr& root);

// The path of entry `entry`, or none when the rendering has no such entry.
const std::vector<NodePtr>* entry_path(const MenuRendering& rendering, std::size_t entry);

}  // namespace shell::resources
