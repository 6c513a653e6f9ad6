// The menu plug-in's commands that make and change menus: new items of each
// kind and the default application menu, the items of menus and submenus,
// and the texts, states, accelerators and icons of items. Every change shows
// again the menu bars and tray menus that hold the changed node. Where menus
// are shown is menu_display_commands.cpp.

#include "platform/shell/commands/command_support.h"
#include "platform/shell/commands/commands.h"
#include "platform/shell/commands/resource_arguments.h"
#include "platform/shell/pages/held_resources.h"
#include "platform/shell/pages/page_menus.h"

namespace shell::commands {
namespace {

using resources::MenuKind;
using resources::NodePtr;

// Each command's full name is this prefix and its short name, e.g. "plugin:menu|set_text".
constexpr std::string_view prefix = "plugin:menu|";

using Outcome = std::expected<Json, std::string>;

// Keeps only an Error's message as the reply text.
std::unexpected<std::string> fault(const Error& error) { return std::unexpected(error.message); }

// A build error is answered before anything is held; a built node is held for the caller's web
// view and the reply is the pair [resource id, node id].
Outcome made(const AppHandle& app, const Invocation& call, resources::Parsed<NodePtr> node) {
  if (!node) return std::unexpected(node.error());
  auto rid = hold_page_resource(app, call.webview_label, *node);
  if (!rid) return fault(rid.error());
  return Json::array({*rid, (*node)->id});
}

Outcome new_node(const AppHandle& app, const Invocation& call) {
  return made(app, call, resources::build_menu_node(call.args, caller_menu_building(app, call)));
}

// The default application menu, built with the caller's menu-building context and held like any
// new node.
Outcome create_default(const AppHandle& app, const Invocation& call) {
  return made(app, call, resources::build_default_menu(caller_menu_building(app, call)));
}

// The node of the call's {rid, kind}, when `applies` to its kind.
template <class Applies>
Found<NodePtr> node_for(const AppHandle& app, const Invocation& call, std::string_view command, Applies applies) {
  // Resolves the call's node first, so a bad rid is reported before a kind mismatch; a mismatch
  // reads "<command> does not apply to a <kind name>".
  auto node = node_argument(app, call);
  if (!node) return node;
  if (!applies((*node)->kind))
    return std::unexpected(std::string(command) + " does not apply to a " +
                           std::string(resources::menu_kind_name((*node)->kind)));
  return node;
}

// A container kind, as resources::is_container decides, is required by every command that edits or
// lists items.
bool is_container(MenuKind kind) { return resources::is_container(kind); }
// Every kind but menu carries a text.
bool has_text(MenuKind kind) { return kind != MenuKind::menu; }
// Menus and predefined items have no enabled state.
bool has_enabled(MenuKind kind) { return kind != MenuKind::menu && kind != MenuKind::predefined; }
// Accelerators apply only to plain, check and icon items.
bool has_accelerator(MenuKind kind) {
  return kind == MenuKind::item || kind == MenuKind::check || kind == MenuKind::icon;
}
bool is_check(MenuKind kind) { return kind == MenuKind::check; }
bool is_icon(MenuKind kind) { return kind == MenuKind::icon; }

// Where append, prepend and insert put the items.
enum class Place { end, start, position };

// Checks the container, then parses the items, then settles the position: end is the current item
// count, start is 0, and insert takes the position argument; e.g. appending to a menu of 3 items
// inserts at 3.
Outcome add_items(const AppHandle& app, const Invocation& call, std::string_view command, Place place) {
  auto container = node_for(app, call, command, is_container);
  if (!container) return std::unexpected(container.error());
  auto items = resources::menu_item_list(call.args, "items", caller_menu_building(app, call));
  if (!items) return std::unexpected(items.error());
  std::size_t position = place == Place::start ? 0 : (*container)->items.size();
  if (place == Place::position) {
    auto given = position_argument(call.args);
    if (!given) return std::unexpected(given.error());
    position = *given;
  }
  // A failed insertion returns before show_changed_menu, so the shown menus are left as they were.
  if (auto inserted = resources::insert_items(*container, position, *items); !inserted) return fault(inserted.error());
  show_changed_menu(app, **container);
  return Json(nullptr);
}

Outcome remove(const AppHandle& app, const Invocation& call) {
  auto container = node_for(app, call, "remove", is_container);
  if (!container) return std::unexpected(container.error());
  const auto item_value = call.args.find("item");
  // Only an absent item is reported here; any present value, null included, goes to caller_item to
  // be resolved.
  if (item_value == call.args.end()) return std::unexpected("missing argument \"item\"");
  auto item = caller_item(app, call, *item_value);
  if (!item) return std::unexpected(item.error());
  if (auto removed = resources::remove_item(*container, *item); !removed) return fault(removed.error());
  show_changed_menu(app, **container);
  return Json(nullptr);
}

Outcome remove_at(const AppHandle& app, const Invocation& call) {
  auto container = node_for(app, call, "remove_at", is_container);
  if (!container) return std::unexpected(container.error());
  auto position = position_argument(call.args);
  if (!position) return std::unexpected(position.error());
  // When remove_item_at gives back no node the reply is null and nothing is shown again; otherwise
  // the removed node's triple is the reply.
  NodePtr removed = resources::remove_item_at(*container, *position);
  if (!removed) return Json(nullptr);
  show_changed_menu(app, **container);
  return item_triple(app, call, removed);
}

Outcome items(const AppHandle& app, const Invocation& call) {
  auto container = node_for(app, call, "items", is_container);
  if (!container) return std::unexpected(container.error());
  Json listed = Json::array();
  // The first item whose triple fails ends the listing with that error; no partial list is
  // answered.
  for (const NodePtr& item : (*container)->items) {
    auto triple = item_triple(app, call, item);
    if (!triple) return triple;
    listed.push_back(std::move(*triple));
  }
  return listed;
}

Outcome get(const AppHandle& app, const Invocation& call) {
  auto container = node_for(app, call, "get", is_container);
  if (!container) return std::unexpected(container.error());
  auto id = text_argument(call.args, "id");
  if (!id) return std::unexpected(id.error());
  // An id with no matching item answers null, not an error.
  NodePtr found = resources::find_item(**container, *id);
  if (!found) return Json(nullptr);
  return item_triple(app, call, found);
}

Outcome text(const AppHandle& app, const Invocation& call) {
  auto node = node_for(app, call, "text", has_text);
  if (!node) return std::unexpected(node.error());
  // Reads the stored text without charging or showing anything.
  return Json((*node)->text);
}

Outcome set_text(const AppHandle& app, const Invocation& call) {
  auto node = node_for(app, call, "set_text", has_text);
  if (!node) return std::unexpected(node.error());
  auto text = resources::menu_text_argument(call.args, "text");
  if (!text) return std::unexpected(text.error());
  // The node's charge is recomputed with the new text in place of the old: a node of 120 bytes
  // with a 5-byte text set to a 12-byte text is recharged to 127.
  const std::size_t bytes = resources::node_bytes(**node) - (*node)->text.size() + text->size();
  // Recharging comes before the assignment, so a refused charge leaves the old text in place.
  if (auto charged = resources::recharge((*node)->charge, bytes); !charged) return fault(charged.error());
  (*node)->text = std::move(*text);
  show_changed_menu(app, **node);
  return Json(nullptr);
}

Outcome is_enabled(const AppHandle& app, const Invocation& call) {
  auto node = node_for(app, call, "is_enabled", has_enabled);
  if (!node) return std::unexpected(node.error());
  return Json((*node)->enabled);
}

Outcome set_enabled(const AppHandle& app, const Invocation& call) {
  auto node = node_for(app, call, "set_enabled", has_enabled);
  if (!node) return std::unexpected(node.error());
  auto enabled = resources::flag_argument(call.args, "enabled", std::nullopt);
  if (!enabled) return std::unexpected(enabled.error());
  (*node)->enabled = *enabled;
  show_changed_menu(app, **node);
  return Json(nullptr);
}

Outcome set_accelerator(const AppHandle& app, const Invocation& call) {
  auto node = node_for(app, call, "set_accelerator", has_accelerator);
  if (!node) return std::unexpected(node.error());
  // The accelerator is replaced only after accelerator_argument succeeds.
  auto accelerator = resources::accelerator_argument(call.args);
  if (!accelerator) return std::unexpected(accelerator.error());
  (*node)->accelerator = std::move(*accelerator);
  show_changed_menu(app, **node);
  return Json(nullptr);
}

Outcome is_checked(const AppHandle& app, const Invocation& call) {
  auto node = node_for(app, call, "is_checked", is_check);
  if (!node) return std::unexpected(node.error());
  return Json((*node)->checked);
}

Outcome set_checked(const AppHandle& app, const Invocation& call) {
  auto node = node_for(app, call, "set_checked", is_check);
  if (!node) return std::unexpected(node.error());
  auto checked = resources::flag_argument(call.args, "checked", std::nullopt);
  if (!checked) return std::unexpected(checked.error());
  (*node)->checked = *checked;
  show_changed_menu(app, **node);
  return Json(nullptr);
}

Outcome set_icon(const AppHandle& app, const Invocation& call) {
  auto node = node_for(app, call, "set_icon", is_icon);
  if (!node) return std::unexpected(node.error());
  // An absent or null icon leaves this empty, so the call clears the item's icon.
  std::shared_ptr<const resources::ImageResource> icon;
  if (const auto given = call.args.find("icon"); given != call.args.end() && !given->is_null()) {
    // A given icon must resolve through caller_image; on failure the old icon stays.
    auto image = caller_image(app, call, *given);
    if (!image) return std::unexpected(image.error());
    icon = std::move(*image);
  }
  (*node)->icon = std::move(icon);
  show_changed_menu(app, **node);
  return Json(nullptr);
}

}  // namespace

// Registers every command through with_app, so each answers an error once the application has
// ended, and each Outcome becomes the reply by reply_with.
void add_menu_commands(CommandTable& table, const AppRef& app) {
  using Serve = Outcome (*)(const AppHandle&, const Invocation&);
  // The lambdas capture nothing and so convert to the function-pointer type Serve; append, prepend
  // and insert differ only in the Place they pass.
  const std::pair<std::string_view, Serve> commands[] = {
      {"new", new_node},
      {"create_default", create_default},
      {"append", [](const AppHandle& a, const Invocation& c) { return add_items(a, c, "append", Place::end); }},
      {"prepend", [](const AppHandle& a, const Invocation& c) { return add_items(a, c, "prepend", Place::start); }},
      {"insert", [](const AppHandle& a, const Invocation& c) { return add_items(a, c, "insert", Place::position); }},
      {"remove", remove},
      {"remove_at", remove_at},
      {"items", items},
      {"get", get},
      {"text", text},
      {"set_text", set_text},
      {"is_enabled", is_enabled},
      {"set_enabled", set_enabled},
      {"set_accelerator", set_accelerator},
      {"is_checked", is_checked},
      {"set_checked", set_checked},
      {"set_icon", set_icon},
  };
  for (const auto& [name, serve] : commands) {
    table[std::string(prefix) + std::string(name)] =
        with_app(app, [serve](const AppHandle& handle, Invocation call) { reply_with(call, serve(handle, call)); });
  }
  // The display half of the plug-in is registered by the same call, so both halves always come
  // together.
  add_menu_display_commands(table, app);
}

}  // namespace shell::commands
