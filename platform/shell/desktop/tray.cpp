// The tray of the desktop backend: a status-notifier item on the session bus
// whose menu clicks reach the application's menu-event listeners on the main
// thread. The exit clean-up takes it off the bus first, before the
// single-instance claim is given up.
//
// Without a session bus there is no notification area to show the icon in:
// the program then runs without one, as it runs without the single-instance
// claim, rather than not at all.

#include <glib.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/shell/app.h"
#include "platform/shell/core/guard.h"
#include "platform/shell/desktop/app_state.h"
#include "platform/status_notifier/status_notifier.h"

namespace shell {
namespace {

using status_notifier::is_bus_text;

Result<> check_texts(const TrayBuilder& builder) {
  if (!is_bus_text(builder.id)) return fail("a tray icon id must be UTF-8 text without NUL");
  if (builder.tooltip && !is_bus_text(*builder.tooltip))
    return fail("the tooltip of tray icon \"" + builder.id + "\" must be UTF-8 text without NUL");
  if (builder.menu)
    for (const MenuItem& item : builder.menu->items)
      if (!is_bus_text(item.text)) return fail("a tray menu text must be UTF-8 text without NUL");
  return {};
}

}  // namespace

Result<> tray_build(const AppHandle& app, TrayBuilder builder) {
  if (auto checked = check_texts(builder); !checked) return checked;
  status_notifier::ItemSettings settings;
  settings.id = builder.id;
  settings.tooltip = builder.tooltip.value_or("");
  settings.item_is_menu = builder.menu_on_left_click;
  if (builder.icon) settings.icon = status_notifier::pixmap_from_rgba(rgba(*builder.icon), builder.icon->width,
                                                                      builder.icon->height);
  std::vector<std::string> ids;
  if (builder.menu) {
    for (const MenuItem& item : builder.menu->items) {
      settings.menu.push_back({item.text, item.enabled});
      ids.push_back(item.id);
    }
  }

  std::weak_ptr<AppState> weak_app = app.state;
  auto on_click = [weak_app, ids = std::move(ids)](std::size_t index) {
    const auto state = weak_app.lock();
    if (!state || index >= ids.size()) return;
    const AppHandle handle{state};
    core::call_guarded([&] { core::dispatch_menu_event(state->core, handle, MenuEvent{ids[index]}); });
  };
  if (!status_notifier::session_bus_reachable()) {
    core::add_menu_listener(app.state->core, std::move(builder.on_menu_event));
    return {};
  }
  auto item = status_notifier::export_item(std::move(settings), std::move(on_click));
  if (!item) return std::unexpected(std::move(item.error()));

  core::add_menu_listener(app.state->core, std::move(builder.on_menu_event));
  auto& on_exit = app.state->on_exit;
  on_exit.insert(on_exit.begin(), [item = std::move(*item)] { status_notifier::withdraw_item(*item); });
  return {};
}

}  // namespace shell
