// The menu plug-in's commands that show menus: as a context menu in a
// window, as a window's menu bar, as the application menu (on this desktop
// the bar of every window without a menu of its own), and the two commands
// of another system's application menu, which succeed and do nothing here.

#include <cmath>

#include "platform/shell/commands/command_support.h"
#include "platform/shell/commands/commands.h"
#include "platform/shell/commands/resource_arguments.h"
#include "platform/shell/pages/held_resources.h"
#include "platform/shell/pages/page_menus.h"
#include "platform/shell/windows/window.h"

namespace shell::commands {
namespace {

using resources::NodePtr;

constexpr std::string_view prefix = "plugin:menu|";

using Outcome = std::expected<Json, std::string>;

Found<WindowHandle> window_argument(const AppHandle& app, const Invocation& call) {
  auto label = text_argument(call.args, "window");
  if (!label) return std::unexpected(label.error());
  auto window = find_window(app, *label);
  if (!window) return std::unexpected("no window labelled \"" + *label + "\"");
  return *window;
}

// "at": null for the pointer, else {type: "Logical" | "Physical", x, y},
// turned into physical pixels with the window's scale factor.
Found<std::optional<MenuPosition>> position_in(const WindowHandle& window, const Json& args) {
  const auto at = args.find("at");
  if (at == args.end() || at->is_null()) return std::optional<MenuPosition>{};
  const std::string wrong = "argument \"at\" must be null or {type: \"Logical\" | \"Physical\", x, y}";
  if (!at->is_object()) return std::unexpected(wrong);
  const auto type = at->find("type");
  const auto x = at->find("x");
  const auto y = at->find("y");
  if (type == at->end() || !type->is_string() || x == at->end() || !x->is_number() || y == at->end() ||
      !y->is_number() || !std::isfinite(x->get<double>()) || !std::isfinite(y->get<double>()))
    return std::unexpected(wrong);
  double scale = 1.0;
  if (*type == "Logical") {
    auto facts = window_facts(window);
    if (!facts) return std::unexpected(facts.error().message);
    scale = facts->scale_factor;
  } else if (*type != "Physical") {
    return std::unexpected(wrong);
  }
  return std::optional<MenuPosition>(MenuPosition{x->get<double>() * scale, y->get<double>() * scale});
}

Outcome popup(const AppHandle& app, const Invocation& call) {
  auto menu = node_argument(app, call);
  if (!menu) return std::unexpected(menu.error());
  if (!resources::is_container((*menu)->kind))
    return std::unexpected("popup does not apply to a " + std::string(resources::menu_kind_name((*menu)->kind)));
  auto window = window_argument(app, call);
  if (!window) return std::unexpected(window.error());
  auto at = position_in(*window, call.args);
  if (!at) return std::unexpected(at.error());
  if (auto shown = popup_page_menu(app, *window, *menu, *at); !shown) return std::unexpected(shown.error().message);
  return Json(nullptr);
}

resources::BarMenu bar_of_caller(const AppHandle& app, const Invocation& call, NodePtr menu) {
  return resources::BarMenu{std::move(menu),
                            resources::PageOwner{call.webview_label, page_resources(app, call.webview_label).document}};
}

// The menu a bar showed before, as [rid, id] when the caller holds it: one
// page never learns another's menus.
Json replaced(const AppHandle& app, const Invocation& call, const NodePtr& previous) {
  if (!previous) return nullptr;
  const auto rid = resources::held_rid(page_records(app).tables, call.webview_label, previous.get());
  if (!rid) return nullptr;
  return Json::array({*rid, previous->id});
}

Outcome set_as_window_menu(const AppHandle& app, const Invocation& call) {
  auto menu = node_argument(app, call, "Menu");
  if (!menu) return std::unexpected(menu.error());
  auto window = window_argument(app, call);
  if (!window) return std::unexpected(window.error());
  auto previous = set_window_menu(app, *window, bar_of_caller(app, call, *menu));
  if (!previous) return std::unexpected(previous.error().message);
  return replaced(app, call, *previous);
}

Outcome set_as_app_menu(const AppHandle& app, const Invocation& call) {
  auto menu = node_argument(app, call, "Menu");
  if (!menu) return std::unexpected(menu.error());
  auto previous = set_app_menu(app, bar_of_caller(app, call, *menu));
  if (!previous) return std::unexpected(previous.error().message);
  return replaced(app, call, *previous);
}

// Another system's application menu has a Window and a Help submenu; this
// desktop has none: the rid is checked and nothing else happens.
Outcome other_system_submenu(const AppHandle& app, const Invocation& call) {
  auto submenu = node_argument(app, call, "Submenu");
  if (!submenu) return std::unexpected(submenu.error());
  return Json(nullptr);
}

}  // namespace

void add_menu_display_commands(CommandTable& table, const AppRef& app) {
  using Serve = Outcome (*)(const AppHandle&, const Invocation&);
  const std::pair<std::string_view, Serve> commands[] = {
      {"popup", popup},
      {"set_as_window_menu", set_as_window_menu},
      {"set_as_app_menu", set_as_app_menu},
      {"set_as_windows_menu_for_nsapp", other_system_submenu},
      {"set_as_help_menu_for_nsapp", other_system_submenu},
  };
  for (const auto& [name, serve] : commands) {
    table[std::string(prefix) + std::string(name)] =
        with_app(app, [serve](const AppHandle& handle, Invocation call) { reply_with(call, serve(handle, call)); });
  }
}

}  // namespace shell::commands
