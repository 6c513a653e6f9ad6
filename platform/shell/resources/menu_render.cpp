/*
 * Flattens a menu tree into the port's nested MenuEntrySpec list and records, for each entry in
 * the order it is emitted, the chain of nodes that leads to it. render_items walks depth first
 * over one shared path stack. For each shown node it pushes the node, copies the stack into
 * rendering.paths, recurses into a submenu's children, then pops. entry_path later turns an entry
 * number back into that chain. Hidden predefined items get neither an entry nor a path, so entry
 * numbers and paths stay aligned.
 */
#include "platform/shell/resources/menu_render.h"

namespace shell::resources {
namespace {

// Kinds other than check, submenu and separator keep the kind that MenuEntrySpec is built with. An
// icon item adds a copy of its image only when it has an icon. A separator drops its text and
// accelerator so that only the line remains.
MenuEntrySpec entry_of(const MenuNode& node) {
  MenuEntrySpec entry;
  entry.text = node.text;
  entry.enabled = node.enabled;
  entry.accelerator = node.accelerator;
  switch (node.kind) {
    case MenuKind::check:
      entry.kind = MenuEntryKind::check;
      entry.checked = node.checked;
      break;
    case MenuKind::submenu:
      entry.kind = MenuEntryKind::submenu;
      break;
    case MenuKind::icon:
      if (node.icon) entry.icon = copy_of(node.icon->image);
      break;
    case MenuKind::predefined:
      if (node.predefined == PredefinedItem::separator) {
        entry.kind = MenuEntryKind::separator;
        entry.text.clear();
        entry.accelerator.reset();
      }
      break;
    case MenuKind::item:
    case MenuKind::menu:
      break;
  }
  return entry;
}

void render_items(const std::vector<NodePtr>& items, std::vector<MenuEntrySpec>& entries, std::vector<NodePtr>& path,
                  MenuRendering& rendering) {
  for (const NodePtr& item : items) {
    // The skip comes before any push, so a hidden item uses up no entry number and no path.
    if (item->kind == MenuKind::predefined && !predefined_item_shown(item->predefined)) continue;
    entries.push_back(entry_of(*item));
    path.push_back(item);
    // The path is recorded before the children are walked, so a submenu's number comes before its
    // children's. For root [A, Sub[B]] entries 0, 1, 2 get [root,A], [root,Sub], [root,Sub,B].
    rendering.paths.push_back(path);
    if (item->kind == MenuKind::submenu) {
      // The children go into a list of their own, then under their entry.
      std::vector<MenuEntrySpec> children;
      render_items(item->items, children, path, rendering);
      entries.back().children = std::move(children);
    }
    // Popping restores the path to the parent's chain before the next sibling is pushed.
    path.pop_back();
  }
}

}  // namespace

MenuRendering render_menu(const NodePtr& root) {
  MenuRendering rendering;
  // The root starts the stack, so every recorded path begins with it and holds at least two nodes.
  std::vector<NodePtr> path{root};
  render_items(root->items, rendering.spec.entries, path, rendering);
  return rendering;
}

const std::vector<NodePtr>* entry_path(const MenuRendering& rendering, std::size_t entry) {
  return entry < rendering.paths.size() ? &rendering.paths[entry] : nullptr;
}

}  // namespace shell::resources
