/*
 * Shows pages' menus and carries out what is chosen in them. Window and application bars are kept
 * in the app state's resources; each menu tree is rendered to the port's MenuSpec and handed over
 * with an activation callback bound to that one rendering. A chosen entry number comes back
 * through activate_menu_entry, which maps it to its node path, runs predefined actions, flips
 * check marks and sends the node's id to the pages' channels. show_changed_menu shows again every
 * bar and tray menu holding a changed node, and take_down_menus_of drops a web view's bars and
 * shows whatever bar each window falls back to.
 */
#include "platform/shell/pages/page_menus.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/shell/app/app.h"
#include "platform/shell/app/state.h"
#include "platform/shell/core/guard.h"
#include "platform/shell/pages/page_bridge.h"
#include "platform/shell/pages/page_trays.h"
#include "platform/shell/windows/window.h"

namespace shell {
namespace {

using resources::MenuKind;
using resources::NodePtr;
using resources::PredefinedItem;

// The menu the window's bar shows: its own, else the application menu.
const resources::BarMenu* bar_of(const AppHandle& app, std::string_view window_label) {
  auto& records = app.state->resources;
  if (const auto own = records.window_menus.find(window_label); own != records.window_menus.end()) return &own->second;
  // The pointer is into the records, so it stays valid only until window_menus or app_menu is
  // changed.
  return records.app_menu ? &*records.app_menu : nullptr;
}

MenuActivated activation_for(const AppHandle& app, resources::MenuRendering rendering, std::string window_label) {
  // The rendering lives in a shared pointer so that every copy of the callback the port keeps
  // resolves entry numbers against the same rendering, for as long as any copy exists.
  auto shared = std::make_shared<const resources::MenuRendering>(std::move(rendering));
  // The state is held weakly: a pending menu never keeps the application alive, and an activation
  // after the state is gone does nothing.
  return [weak = std::weak_ptr<AppState>(app.state), shared, window_label = std::move(window_label)](std::size_t entry) {
    // Callbacks handed to the port must return normally, so anything thrown while carrying out the
    // entry is caught here.
    core::call_guarded([&] {
      if (auto state = weak.lock()) activate_menu_entry(AppHandle{state}, *shared, entry, window_label);
    });
  };
}

Result<> show_bar(const AppHandle& app, const WindowHandle& window, const resources::BarMenu* bar) {
  const auto live = live_window(window);
  if (!live) return std::unexpected(live.error());
  const Port& port = *live->port;
  if (!port.set_menu_bar) return fail("this desktop can't show menu bars");
  // A null bar takes the window's bar away, which take_down_menus_of relies on when a window has
  // no menu left.
  if (!bar) return port.set_menu_bar(live->native, nullptr, {});
  resources::MenuRendering rendering = resources::render_menu(bar->menu);
  // The spec is copied out before the rendering is moved into the callback; as function arguments,
  // the move and the read of rendering.spec could happen in either order.
  const MenuSpec spec = rendering.spec;
  return port.set_menu_bar(live->native, &spec,
                           activation_for(app, std::move(rendering), window.state->core.label));
}

void run_predefined(const AppHandle& app, PredefinedItem item, std::string_view window_label) {
  // Quitting needs no window, so it runs even when the window the menu belonged to has gone.
  if (item == PredefinedItem::quit) return exit_app(app, 0);
  auto window = find_window(app, window_label);
  // The window may have closed between showing the menu and the choice; the action is then
  // dropped.
  if (!window) return;
  const auto live = live_window(*window);
  if (!live) return;
  const Port& port = *live->port;
  // The editing items map to an EditCommand run in the web view; on a port without edit they do
  // nothing.
  if (const auto command = resources::predefined_edit_command(item)) {
    if (port.edit) (void)port.edit(live->native, *command);
    return;
  }
  switch (item) {
    case PredefinedItem::minimize: (void)minimize(*window); return;
    case PredefinedItem::maximize: (void)toggle_maximize(*window); return;
    case PredefinedItem::fullscreen: (void)toggle_fullscreen(*window); return;
    case PredefinedItem::hide: (void)hide(*window); return;
    case PredefinedItem::close_window: (void)request_close(*window); return;
    case PredefinedItem::about:
      if (port.show_about) {
        const AboutSpec about{.name = about_name(app), .version = semver::to_string(context(app).package.version)};
        (void)port.show_about(live->native, about);
      }
      return;
    // Any other predefined item has no action here.
    default: return;
  }
}

}  // namespace

void show_window_bar(const AppHandle& app, const WindowHandle& window) {
  // With neither an own menu nor an application menu, the window's bar is left as it is.
  if (const resources::BarMenu* bar = bar_of(app, window.state->core.label)) (void)show_bar(app, window, bar);
}

Result<NodePtr> set_window_menu(const AppHandle& app, const WindowHandle& window, resources::BarMenu bar) {
  auto& menus = app.state->resources.window_menus;
  const std::string label = window.state->core.label;
  NodePtr previous;
  // The replaced menu is taken before the new record overwrites it, so it can be handed back.
  if (const auto own = menus.find(label); own != menus.end()) previous = own->second.menu;
  // The bar is shown first and recorded only when the port accepted it; a failure leaves both the
  // old record and the old bar in place.
  if (auto shown = show_bar(app, window, &bar); !shown) return std::unexpected(shown.error());
  menus.insert_or_assign(label, std::move(bar));
  return previous;
}

Result<NodePtr> set_app_menu(const AppHandle& app, resources::BarMenu bar) {
  // The capability is checked up front because the record is stored regardless, and the results of
  // showing it on each window are ignored.
  if (!app.state->port || !app.state->port->set_menu_bar) return fail("this desktop can't show menu bars");
  auto& records = app.state->resources;
  NodePtr previous = records.app_menu ? records.app_menu->menu : nullptr;
  records.app_menu = std::move(bar);
  // Only windows without their own menu show the application menu.
  for (const auto& [label, window] : app.state->core.windows.windows)
    if (!records.window_menus.contains(label)) (void)show_bar(app, window, &*records.app_menu);
  return previous;
}

Result<> popup_page_menu(const AppHandle& app, const WindowHandle& window, const NodePtr& root,
                         std::optional<MenuPosition> at) {
  const auto live = live_window(window);
  if (!live) return std::unexpected(live.error());
  const Port& port = *live->port;
  if (!port.popup_menu) return fail("this desktop can't show context menus");
  resources::MenuRendering rendering = resources::render_menu(root);
  // Copied for the same reason as in show_bar: argument order must not decide whether the spec is
  // still there.
  const MenuSpec spec = rendering.spec;
  return port.popup_menu(live->native, spec, at, activation_for(app, std::move(rendering), window.state->core.label));
}

void show_changed_menu(const AppHandle& app, const resources::MenuNode& changed) {
  // The windows are copied first: showing a bar runs no page code, but a
  // port may report back.
  std::vector<WindowHandle> windows;
  // Handles are copied first so the loop does not walk the windows map while a port callback could
  // change it.
  for (const auto& [label, window] : app.state->core.windows.windows) windows.push_back(window);
  for (const WindowHandle& window : windows) {
    const resources::BarMenu* bar = bar_of(app, window.state->core.label);
    if (bar && resources::contains_node(*bar->menu, changed)) (void)show_bar(app, window, bar);
  }
  std::vector<std::shared_ptr<resources::PageTray>> trays;
  // Trays are collected first and kept alive by their shared pointers while each is updated.
  for (auto& [webview, table] : app.state->resources.tables.webviews)
    for (auto& [rid, resource] : table.held)
      if (auto* tray = std::get_if<std::shared_ptr<resources::PageTray>>(&resource))
        if ((*tray)->menu && resources::contains_node(*(*tray)->menu, changed)) trays.push_back(*tray);
  for (const auto& tray : trays) (void)update_page_tray(app, *tray);
}

void activate_menu_entry(const AppHandle& app, const resources::MenuRendering& rendering, std::size_t entry,
                         std::string_view window_label) {
  // An entry number the rendering does not know yields no path, and nothing happens.
  const std::vector<NodePtr>* found = resources::entry_path(rendering, entry);
  if (!found || found->empty()) return;
  // A copy: showing the menu again below replaces the rendering it came from.
  const std::vector<NodePtr> path = *found;
  const std::string window = std::string(window_label);
  const NodePtr& node = path.back();
  switch (node->kind) {
    case MenuKind::predefined:
      // The desktop's own actions: nothing reaches the page.
      return run_predefined(app, node->predefined, window);
    case MenuKind::check:
      // The port leaves the mark alone; it is flipped here, and every menu holding the node is
      // shown again with the new mark.
      node->checked = !node->checked;
      show_changed_menu(app, *node);
      // A check item falls through, so its id still reaches the channels below.
      break;
    case MenuKind::submenu:
    case MenuKind::menu:
      return;  // opening a submenu chooses nothing
    default: break;
  }
  // The item's own channel first, then those of its containers, innermost first.
  std::vector<std::pair<std::string, std::uint32_t>> sent;
  const bridge::Json id(node->id);
  // Walks from the chosen item up to the root. Example: path [root (channel 3 of "a"), submenu (no
  // channel), item (channel 3 of "a")] sends once to ("a", 3) for the item; the submenu is skipped
  // and the root's identical target is already sent.
  for (auto step = path.rbegin(); step != path.rend(); ++step) {
    const resources::MenuNode& holder = **step;
    // A holder without a channel, or whose owning document is gone, is skipped.
    if (!holder.channel || holder.owner.document.expired()) continue;
    std::pair<std::string, std::uint32_t> target{holder.owner.webview_label, *holder.channel};
    if (std::find(sent.begin(), sent.end(), target) != sent.end()) continue;
    // Each channel receives the chosen item's id, not the id of the holder whose channel it is.
    send_to_channel(app, target.first, target.second, id);
    sent.push_back(std::move(target));
  }
}

void activate_tray_menu_entry(const AppHandle& app, const resources::PageTray& tray, std::size_t entry) {
  // The tray's last-shown rendering is used, so entry numbers match what the port displayed.
  activate_menu_entry(app, tray.shown_menu, entry, tray.owner.webview_label);
}

void take_down_menus_of(const AppHandle& app, std::string_view webview_label) {
  auto& records = app.state->resources;
  std::vector<std::string> bare;
  // Erasing uses the iterator that erase returns, so the walk goes on past removed records.
  for (auto own = records.window_menus.begin(); own != records.window_menus.end();) {
    if (own->second.owner.webview_label == webview_label) {
      bare.push_back(own->first);
      own = records.window_menus.erase(own);
    } else {
      ++own;
    }
  }
  // When the application menu belonged to this web view, every window that showed it is left bare.
  if (records.app_menu && records.app_menu->owner.webview_label == webview_label) {
    records.app_menu.reset();
    for (const auto& [label, window] : app.state->core.windows.windows)
      if (!records.window_menus.contains(label)) bare.push_back(label);
  }
  // A window whose own menu was removed above also lacks an own menu in the second loop, so it can
  // be listed twice; sorting and unique keep one of each.
  std::sort(bare.begin(), bare.end());
  bare.erase(std::unique(bare.begin(), bare.end()), bare.end());
  for (const std::string& label : bare) {
    auto window = find_window(app, label);
    if (!window) continue;
    (void)show_bar(app, *window, bar_of(app, label));
  }
}

// Only the record goes; the window is already gone, so no bar is shown.
void forget_window_menu(AppState& app, std::string_view window_label) {
  if (const auto own = app.resources.window_menus.find(window_label); own != app.resources.window_menus.end())
    app.resources.window_menus.erase(own);
}

}  // namespace shell
