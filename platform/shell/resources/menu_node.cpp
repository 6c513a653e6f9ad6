/*
 * Maintains the shared menu graph. insert_items links nodes both ways: the container's items hold
 * shared pointers, and each child's containers list holds weak back pointers. remove_item and
 * remove_item_at undo both links. Before linking, insert_items uses depth_above, height and
 * reaches, each memoized in a map for one check, to refuse cycles and over-deep trees, which keeps
 * the recursive walks finite.
 */
#include "platform/shell/resources/menu_node.h"

#include <algorithm>
#include <unordered_map>

#include "platform/text/utf8.h"

namespace shell::resources {
namespace {

// Listed in the order of MenuKind's values, because menu_kind_name indexes this array and
// menu_kind_named returns the index as the kind.
constexpr std::string_view kind_names[] = {"Menu", "MenuItem", "Check", "Icon", "Submenu", "Predefined"};

// The longest chain of containers above `node`, in levels (a root: 0).
std::size_t depth_above(const MenuNode& node, std::unordered_map<const MenuNode*, std::size_t>& known) {
  // A node shared by several containers is reached along several paths, and the memo computes it
  // only once. Expired containers add no level.
  if (const auto found = known.find(&node); found != known.end()) return found->second;
  std::size_t depth = 0;
  for (const auto& weak : node.containers)
    if (const auto container = weak.lock()) depth = std::max(depth, 1 + depth_above(*container, known));
  known.emplace(&node, depth);
  return depth;
}

// The levels below `node` (an item: 0).
std::size_t height(const MenuNode& node, std::unordered_map<const MenuNode*, std::size_t>& known) {
  if (const auto found = known.find(&node); found != known.end()) return found->second;
  std::size_t levels = 0;
  // For example, a submenu holding a submenu of plain items has height 2.
  for (const auto& item : node.items) levels = std::max(levels, 1 + height(*item, known));
  known.emplace(&node, levels);
  return levels;
}

// True when target is from itself or lies below it through items. A memoized false prunes shared
// branches so they are not walked twice.
bool reaches(const MenuNode& from, const MenuNode& target, std::unordered_map<const MenuNode*, bool>& known) {
  if (&from == &target) return true;
  if (const auto found = known.find(&from); found != known.end()) return found->second;
  bool found = false;
  for (const auto& item : from.items)
    if (reaches(*item, target, known)) {
      found = true;
      break;
    }
  known.emplace(&from, found);
  return found;
}

// Forgets one place of `item` in `container` (and any container that is gone).
void forget_container(MenuNode& item, const MenuNode& container) {
  auto& places = item.containers;
  // Expired entries are dropped on the way. Only one matching entry is erased, because a node put
  // into the same container twice is listed twice.
  std::erase_if(places, [](const std::weak_ptr<MenuNode>& weak) { return weak.expired(); });
  const auto place = std::find_if(places.begin(), places.end(), [&](const std::weak_ptr<MenuNode>& weak) {
    return weak.lock().get() == &container;
  });
  if (place != places.end()) places.erase(place);
}

}  // namespace

std::string_view menu_kind_name(MenuKind kind) { return kind_names[static_cast<std::size_t>(kind)]; }

std::optional<MenuKind> menu_kind_named(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kind_names); ++i)
    if (kind_names[i] == name) return static_cast<MenuKind>(i);
  return std::nullopt;
}

bool is_container(MenuKind kind) { return kind == MenuKind::menu || kind == MenuKind::submenu; }

bool is_menu_text(std::string_view text) {
  return text.find('\0') == std::string_view::npos && text::is_valid_utf8(text);
}

// For example, a node with id "open" and text "Open" counts 256 + 4 + 4 = 264 bytes.
std::size_t node_bytes(const MenuNode& node) { return 256 + node.id.size() + node.text.size(); }

Result<> insert_items(const NodePtr& container, std::size_t position, std::span<const NodePtr> items) {
  if (!is_container(container->kind))
    return fail("a " + std::string(menu_kind_name(container->kind)) + " holds no items");
  if (position > container->items.size())
    return fail("position " + std::to_string(position) + " is past the end of a menu of " +
                std::to_string(container->items.size()) + " items");
  // Every item is checked before anything changes, so a failing item leaves the container and all
  // items untouched.
  std::unordered_map<const MenuNode*, std::size_t> above;
  std::unordered_map<const MenuNode*, std::size_t> below;
  const std::size_t container_depth = depth_above(*container, above);
  for (const NodePtr& item : items) {
    if (item->kind == MenuKind::menu) return fail("a Menu can't be an item of another menu");
    std::unordered_map<const MenuNode*, bool> seen;
    if (reaches(*item, *container, seen))
      return fail("the submenu \"" + item->id + "\" can't hold itself, directly or deeper");
    // Example: a container at depth 2 and an item of height 1 put the deepest new node at 2 + 1 +
    // 1 = 4, within 16.
    if (container_depth + 1 + height(*item, below) > max_menu_depth)
      return fail("menus nest at most " + std::to_string(max_menu_depth) + " levels deep");
  }
  container->items.insert(container->items.begin() + static_cast<std::ptrdiff_t>(position), items.begin(),
                          items.end());
  // One back link is added per inserted item, so the same node inserted twice gets two entries.
  for (const NodePtr& item : items) item->containers.push_back(container);
  return {};
}

Result<> remove_item(const NodePtr& container, const NodePtr& item) {
  auto& items = container->items;
  const auto found = std::find(items.begin(), items.end(), item);
  if (found == items.end()) return fail("\"" + item->id + "\" is not an item of the menu \"" + container->id + "\"");
  items.erase(found);
  // The back link goes too, so depth_above no longer counts this container.
  forget_container(*item, *container);
  return {};
}

NodePtr remove_item_at(const NodePtr& container, std::size_t position) {
  auto& items = container->items;
  // An out-of-range position changes nothing and gives null.
  if (position >= items.size()) return nullptr;
  NodePtr item = items[position];
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
  forget_container(*item, *container);
  return item;
}

NodePtr find_item(const MenuNode& container, std::string_view id) {
  for (const NodePtr& item : container.items)
    if (item->id == id) return item;
  return nullptr;
}

bool contains_node(const MenuNode& root, const MenuNode& node) {
  std::unordered_map<const MenuNode*, bool> seen;
  return reaches(root, node, seen);
}

}  // namespace shell::resources
