/*
 * Builds menu nodes from a page's JSON arguments. build_menu_node reads the kind, options and
 * handler channel, then uses the Menu case, predefined_node or item_node. Each creates its node
 * with blank_node and passes it to finish, which charges node_bytes to the budget and inserts any
 * child items. Child items come from menu_item_list, which resolves each [rid, kind] pair through
 * building.item. Generated ids, icons and the budget likewise come from the MenuBuilding passed
 * down. build_default_menu assembles a fixed menu bar of predefined items through the same path.
 */
#include "platform/shell/resources/menu_options.h"

#include "platform/shell/bridge/channels.h"
#include "platform/shell/resources/accelerator.h"

namespace shell::resources {
namespace {

std::unexpected<std::string> wrong(const char* name, std::string_view must) {
  return std::unexpected("argument \"" + std::string(name) + "\" must be " + std::string(must));
}

// An absent member and JSON null both come back as null, so every argument reader treats null as
// not given.
const Json* member(const Json& args, const char* name) {
  if (!args.is_object()) return nullptr;
  const auto found = args.find(name);
  return found == args.end() || found->is_null() ? nullptr : &*found;
}

// Gives none when absent. A present value must be a string that passes is_menu_text, so a number
// or a text containing NUL is refused.
Parsed<std::optional<std::string>> optional_menu_text(const Json& args, const char* name) {
  const Json* value = member(args, name);
  if (!value) return std::optional<std::string>{};
  if (!value->is_string() || !is_menu_text(value->get_ref<const std::string&>()))
    return wrong(name, "UTF-8 text without NUL");
  return std::optional<std::string>(value->get<std::string>());
}

// A new node of `kind` charged to the budget, with `items` put in.
Parsed<NodePtr> finish(NodePtr node, const std::vector<NodePtr>& items, const MenuBuilding& building) {
  // The charge is taken before items are inserted. If insertion fails, the node is dropped and its
  // Charge destructor returns the bytes. The items stay unlinked because insert_items changes
  // nothing on error.
  auto charge = take_memory(building.budget, node_bytes(*node));
  if (!charge) return std::unexpected(charge.error().message);
  node->charge = std::move(*charge);
  if (items.empty()) return node;
  if (auto inserted = insert_items(node, 0, items); !inserted) return std::unexpected(inserted.error().message);
  return node;
}

// Without an id, one comes from building.next_id. The owner is copied so the node records which
// web view made it.
NodePtr blank_node(MenuKind kind, std::optional<std::string> id, const MenuBuilding& building) {
  auto node = std::make_shared<MenuNode>();
  node->kind = kind;
  node->id = id ? std::move(*id) : building.next_id(kind);
  node->owner = building.owner;
  return node;
}

Parsed<NodePtr> predefined_node(PredefinedItem item, std::optional<std::string> text, const MenuBuilding& building) {
  // A predefined item never takes a page's id; it always gets a generated one.
  NodePtr node = blank_node(MenuKind::predefined, std::nullopt, building);
  node->predefined = item;
  node->text = text ? std::move(*text) : default_predefined_text(item, building.app_name);
  node->accelerator = predefined_accelerator(item);
  return finish(std::move(node), {}, building);
}

// The options of a MenuItem, Check or Icon item, and of a Submenu's text.
Parsed<NodePtr> item_node(MenuKind kind, const Json& options, const MenuBuilding& building) {
  // Arguments are read in a fixed order, and the first bad one ends parsing before any node or
  // charge exists.
  auto id = optional_menu_text(options, "id");
  if (!id) return std::unexpected(id.error());
  auto text = menu_text_argument(options, "text");
  if (!text) return std::unexpected(text.error());
  auto enabled = flag_argument(options, "enabled", true);
  if (!enabled) return std::unexpected(enabled.error());
  NodePtr node = blank_node(kind, std::move(*id), building);
  node->text = std::move(*text);
  node->enabled = *enabled;
  std::vector<NodePtr> items;
  // Submenus take child items but no accelerator, and the other kinds take an accelerator but no
  // items.
  if (kind == MenuKind::submenu) {
    auto listed = menu_item_list(options, "items", building);
    if (!listed) return std::unexpected(listed.error());
    items = std::move(*listed);
  } else {
    auto accelerator = accelerator_argument(options);
    if (!accelerator) return std::unexpected(accelerator.error());
    node->accelerator = std::move(*accelerator);
  }
  if (kind == MenuKind::check) {
    auto checked = flag_argument(options, "checked", false);
    if (!checked) return std::unexpected(checked.error());
    node->checked = *checked;
  }
  if (kind == MenuKind::icon) {
    // The icon is optional; when given, building.image turns the JSON into an image resource.
    if (const Json* icon = member(options, "icon")) {
      auto image = building.image(*icon);
      if (!image) return std::unexpected(image.error());
      node->icon = std::move(*image);
    }
  }
  return finish(std::move(node), items, building);
}

}  // namespace

Parsed<std::string> menu_text_argument(const Json& args, const char* name) {
  auto text = optional_menu_text(args, name);
  if (!text) return std::unexpected(text.error());
  // Unlike optional_menu_text, absence is an error here, and null counts as absent.
  if (!*text) return std::unexpected("missing argument \"" + std::string(name) + "\"");
  return std::move(**text);
}

Parsed<bool> flag_argument(const Json& args, const char* name, std::optional<bool> fallback) {
  const Json* value = member(args, name);
  if (!value) {
    // With no fallback the flag is required. item_node defaults "enabled" to true and "checked" to
    // false.
    if (fallback) return *fallback;
    return std::unexpected("missing argument \"" + std::string(name) + "\"");
  }
  if (!value->is_boolean()) return wrong(name, "a boolean");
  return value->get<bool>();
}

Parsed<std::optional<Accelerator>> accelerator_argument(const Json& args) {
  const Json* value = member(args, "accelerator");
  if (!value) return std::optional<Accelerator>{};
  // Null counts as no accelerator. A text goes to parse_accelerator, whose error text is passed on
  // unchanged.
  if (!value->is_string()) return wrong("accelerator", "a text or null");
  auto accelerator = parse_accelerator(value->get_ref<const std::string&>());
  if (!accelerator) return std::unexpected(accelerator.error());
  return std::optional<Accelerator>(std::move(*accelerator));
}

Parsed<std::optional<std::uint32_t>> channel_argument(const Json& args) {
  const Json* value = member(args, "handler");
  if (!value) return std::optional<std::uint32_t>{};
  const auto channel = bridge::parse_channel_argument(*value);
  if (!channel) return wrong("handler", "a channel");
  return std::optional<std::uint32_t>(*channel);
}

// An absent list gives an empty one. The first pair that fails to resolve stops the whole list.
Parsed<std::vector<NodePtr>> menu_item_list(const Json& args, const char* name, const MenuBuilding& building) {
  std::vector<NodePtr> items;
  const Json* list = member(args, name);
  if (!list) return items;
  if (!list->is_array()) return wrong(name, "a list of [rid, kind] pairs");
  items.reserve(list->size());
  for (const Json& pair : *list) {
    auto item = building.item(pair);
    if (!item) return std::unexpected(item.error());
    items.push_back(std::move(*item));
  }
  return items;
}

Parsed<NodePtr> build_menu_node(const Json& args, const MenuBuilding& building) {
  const Json* kind_text = member(args, "kind");
  if (!kind_text) return std::unexpected("missing argument \"kind\"");
  if (!kind_text->is_string()) return wrong("kind", "a text");
  const auto kind = menu_kind_named(kind_text->get_ref<const std::string&>());
  if (!kind) return std::unexpected("unknown menu kind \"" + kind_text->get<std::string>() + "\"");
  const Json* given = member(args, "options");
  if (given && !given->is_object()) return wrong("options", "an object");
  // Missing options are treated as an empty object, so a required option reports as missing rather
  // than as a wrong type.
  const Json options = given ? *given : Json::object();
  // The handler is checked before any node is built, so a bad channel charges nothing.
  auto channel = channel_argument(args);
  if (!channel) return std::unexpected(channel.error());

  // Every branch of the switch either returns or overwrites this empty error.
  Parsed<NodePtr> node = std::unexpected(std::string());
  switch (*kind) {
    case MenuKind::menu: {
      auto id = optional_menu_text(options, "id");
      if (!id) return std::unexpected(id.error());
      auto items = menu_item_list(options, "items", building);
      if (!items) return std::unexpected(items.error());
      node = finish(blank_node(MenuKind::menu, std::move(*id), building), *items, building);
      break;
    }
    case MenuKind::predefined: {
      const Json* item = member(options, "item");
      if (!item) return std::unexpected("missing argument \"item\"");
      const auto named = item->is_string() ? predefined_item_named(item->get_ref<const std::string&>()) : std::nullopt;
      if (!named) return wrong("item", "the name of a predefined menu item");
      auto text = optional_menu_text(options, "text");
      if (!text) return std::unexpected(text.error());
      node = predefined_node(*named, std::move(*text), building);
      break;
    }
    default:
      // MenuItem, Check, Icon and Submenu all go through item_node.
      node = item_node(*kind, options, building);
  }
  // The channel is attached only to a node that was built, and stays none when no handler was
  // given.
  if (node) (*node)->channel = *channel;
  return node;
}

Parsed<NodePtr> build_default_menu(const MenuBuilding& building) {
  using P = PredefinedItem;
  struct Column {
    const char* text;
    std::vector<PredefinedItem> items;
  };
  // Each entry becomes its own predefined node. The two Edit separators, and Close Window in both
  // File and Window, are distinct nodes: 16 items, 5 submenus and one Menu, so 22 charges in all.
  const Column columns[] = {
      {"File", {P::close_window, P::quit}},
      {"Edit", {P::undo, P::redo, P::separator, P::cut, P::copy, P::paste, P::separator, P::select_all}},
      {"View", {P::fullscreen}},
      {"Window", {P::minimize, P::maximize, P::separator, P::close_window}},
      {"Help", {P::about}},
  };
  std::vector<NodePtr> submenus;
  for (const Column& column : columns) {
    std::vector<NodePtr> items;
    for (PredefinedItem item : column.items) {
      auto node = predefined_node(item, std::nullopt, building);
      // A failure partway returns that error. Nodes built so far are dropped and their charges are
      // given back.
      if (!node) return node;
      items.push_back(std::move(*node));
    }
    NodePtr submenu = blank_node(MenuKind::submenu, std::nullopt, building);
    submenu->text = column.text;
    auto finished = finish(std::move(submenu), items, building);
    if (!finished) return finished;
    submenus.push_back(std::move(*finished));
  }
  return finish(blank_node(MenuKind::menu, std::nullopt, building), submenus, building);
}

}  // namespace shell::resources
