#pragma once
// The menu model that every display shares: menus, items, check and icon
// items, submenus and predefined items as nodes held by shared pointers. A
// node may sit in several containers (a menu bar and a tray menu may show
// the same submenu); a Menu is only ever a root, a submenu never contains
// itself, however deep, and nesting stops at max_menu_depth levels.
//
// Texts and ids travel to the notification area over D-Bus, which carries
// UTF-8 texts without NUL only: no other text is taken.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/port/port.h"
#include "platform/shell/resources/image_resource.h"
#include "platform/shell/resources/memory_budget.h"
#include "platform/shell/resources/predefined_items.h"

namespace shell::resources {

inline constexpr std::size_t max_menu_depth = 16;

enum class MenuKind { menu, item, check, icon, submenu, predefined };

// "Menu", "MenuItem", "Check", "Icon", "Submenu", "Predefined": as pages name them.
std::string_view menu_kind_name(MenuKind kind);
std::optional<MenuKind> menu_kind_named(std::string_view name);
bool is_container(MenuKind kind);

// The web view whose page made a node or tray: its channels are that page's,
// and reach it only while `document` (the page's document) lives.
struct PageOwner {
  std::string webview_label;
  std::weak_ptr<void> document;
};

struct MenuNode {
  MenuKind kind = MenuKind::item;
  std::string id;
  std::string text;
  bool enabled = true;
  bool checked = false;  // check items
  std::optional<Accelerator> accelerator;
  std::shared_ptr<const ImageResource> icon;              // icon items
  PredefinedItem predefined = PredefinedItem::separator;  // predefined items
  std::vector<std::shared_ptr<MenuNode>> items;           // menus and submenus
  std::vector<std::weak_ptr<MenuNode>> containers;        // where it sits, once per place
  std::optional<std::uint32_t> channel;                   // the page's menu-event channel
  PageOwner owner;
  Charge charge;
};

using NodePtr = std::shared_ptr<MenuNode>;

// UTF-8 without NUL.
bool is_menu_text(std::string_view text);

// What a node counts against its web view's budget: a fixed share for the
// record and its links, and its texts.
std::size_t node_bytes(const MenuNode& node);

// Puts `items` into `container` at `position` (at most its item count), in
// order; all or nothing. Errors: a container that is not a Menu or Submenu,
// a Menu as an item, an item that contains the container (a cycle), a tree
// deeper than max_menu_depth, a position past the end.
Result<> insert_items(const NodePtr& container, std::size_t position, std::span<const NodePtr> items);
// Takes the first occurrence of `item` out of `container`; an error when it is not there.
Result<> remove_item(const NodePtr& container, const NodePtr& item);
// Takes the item at `position` out; none when there is no such position.
NodePtr remove_item_at(const NodePtr& container, std::size_t position);
// The first direct item of `container` with that id, or none.
NodePtr find_item(const MenuNode& container, std::string_view id);
// Whether `node` is `root` or lies anywhere below it.
bool contains_node(const MenuNode& root, const MenuNode& node);

}  // namespace shell::resources
