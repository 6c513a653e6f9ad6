#pragma once
// Menu nodes from what a page sends: the arguments of "new" for each kind,
// the lists of [rid, kind] items of "append" and the like, the texts,
// accelerators and channels they carry, and the default application menu.
// The caller's resources are reached through the lookups it hands in, so
// that a page names only what its own web view holds.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/shell/resources/menu_node.h"

namespace shell::resources {

using Json = nlohmann::json;

template <class T>
using Parsed = std::expected<T, std::string>;

struct MenuBuilding {
  std::shared_ptr<MemoryBudget> budget;  // each new node is charged to it
  PageOwner owner;
  std::string app_name;  // in "About <name>"
  // An id for a node that the page gave none.
  std::function<std::string(MenuKind)> next_id;
  // The node of a [rid, kind] pair that the caller holds.
  std::function<Parsed<NodePtr>(const Json& pair)> item;
  // The image of a rid that the caller holds.
  std::function<Parsed<std::shared_ptr<const ImageResource>>(const Json& rid)> image;
};

// A node from "new": {kind, options, handler?}.
Parsed<NodePtr> build_menu_node(const Json& args, const MenuBuilding& building);
// The nodes of a list of [rid, kind] pairs (member `name` of `args`).
Parsed<std::vector<NodePtr>> menu_item_list(const Json& args, const char* name, const MenuBuilding& building);
// A Menu of File, Edit, View, Window and Help submenus with the usual
// predefined items of each.
Parsed<NodePtr> build_default_menu(const MenuBuilding& building);

// Member `name` as a menu text (required).
Parsed<std::string> menu_text_argument(const Json& args, const char* name);
// Member `name` as a boolean; `fallback` when absent or null (none: required).
Parsed<bool> flag_argument(const Json& args, const char* name, std::optional<bool> fallback);
// Member "accelerator": a text or null.
Parsed<std::optional<Accelerator>> accelerator_argument(const Json& args);
// Member "handler": a channel or none.
Parsed<std::optional<std::uint32_t>> channel_argument(const Json& args);

}  // namespace shell::resources
