// Menus and the tray icon: plain records checked here, shown by the port.
// Their texts travel to the notification area over D-Bus, which carries
// UTF-8 texts without NUL only, so no other text is taken on any port.
// Menu clicks reach the application's menu-event listeners on the main
// thread. The exit clean-up takes the icon away first, before the
// single-instance claim is given up.

#include <utility>

#include "platform/shell/app/state.h"
#include "platform/shell/core/guard.h"
#include "platform/shell/tray/tray.h"

namespace shell {
namespace {

using resources::is_menu_text;

Result<> check_texts(const TrayBuilder& builder) {
  if (!is_menu_text(builder.id)) return fail("a tray icon id must be UTF-8 text without NUL");
  if (builder.tooltip && !is_menu_text(*builder.tooltip))
    return fail("the tooltip of tray icon \"" + builder.id + "\" must be UTF-8 text without NUL");
  if (builder.menu)
    for (const MenuItem& item : builder.menu->items)
      if (!is_menu_text(item.id) || !is_menu_text(item.text))
        return fail("a tray menu text must be UTF-8 text without NUL");
  return {};
}

}  // namespace

Result<MenuItem> menu_item(const AppHandle& app, std::string id, std::string text, bool enabled,
                           std::optional<std::string> accelerator) {
  if (!is_menu_text(id)) return fail("a menu item id must be UTF-8 text without NUL");
  if (!is_menu_text(text)) return fail("the text of menu item \"" + id + "\" must be UTF-8 text without NUL");
  if (auto observed = observe_step(app, "menu item " + id); !observed) return std::unexpected(observed.error());
  return MenuItem{std::move(id), std::move(text), enabled, std::move(accelerator)};
}

Result<Menu> menu_with_items(const AppHandle& app, std::vector<MenuItem> items) {
  if (auto observed = observe_step(app, "menu"); !observed) return std::unexpected(observed.error());
  return Menu{std::move(items)};
}

Result<> tray_build(const AppHandle& app, TrayBuilder builder) {
  if (auto checked = check_texts(builder); !checked) return checked;
  auto port = port_of(app);
  if (!port) return std::unexpected(port.error());

  TraySpec spec;
  spec.id = builder.id;
  spec.tooltip = builder.tooltip.value_or("");
  spec.icon = builder.icon;
  spec.menu_on_left_click = builder.menu_on_left_click;
  std::vector<std::string> ids;
  if (builder.menu)
    for (const MenuItem& item : builder.menu->items) {
      MenuEntrySpec& entry = spec.menu.entries.emplace_back();
      entry.text = item.text;
      entry.enabled = item.enabled;
      ids.push_back(item.id);
    }
  std::weak_ptr<AppState> weak_app = app.state;
  auto on_activated = [weak_app, ids = std::move(ids)](std::size_t index) {
    core::call_guarded([&] {
      const auto state = weak_app.lock();
      if (!state || index >= ids.size()) return;
      core::dispatch_menu_event(state->core, AppHandle{state}, MenuEvent{ids[index]});
    });
  };
  auto tray = (*port)->export_tray((*port)->self, spec, TraySignals{std::move(on_activated), {}});
  if (!tray) return std::unexpected(std::move(tray.error()));

  core::add_menu_listener(app.state->core, std::move(builder.on_menu_event));
  // Its id is the application's: no page may take it.
  app.state->resources.app_tray_ids.push_back(builder.id);
  if (*tray != nullptr) {
    auto& on_exit = app.state->on_exit;
    on_exit.insert(on_exit.begin(), [port = *port, tray = *tray] { port->withdraw_tray(tray); });
  }
  return {};
}

}  // namespace shell
