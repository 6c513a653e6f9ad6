/*
 * Shows pages' tray icons through the port. spec_of turns a PageTray record into a TraySpec,
 * rendering its menu anew into shown_menu so that entry numbers the port reports resolve against
 * what is on screen. show_page_tray exports the tray with signals that hold the app and the tray
 * only weakly. update_page_tray shows the record again after a change. withdraw_page_tray marks
 * the tray withdrawn, which makes late signals from the port drop out.
 */
#include "platform/shell/pages/page_trays.h"

#include "platform/shell/app/app_services.h"
#include "platform/shell/core/guard.h"
#include "platform/shell/pages/page_bridge.h"

namespace shell {
namespace {

// The TraySpec that the tray's record gives, its menu rendered anew.
TraySpec spec_of(resources::PageTray& tray) {
  TraySpec spec;
  spec.id = tray.id;
  spec.tooltip = tray.tooltip;
  spec.title = tray.title;
  if (tray.icon) spec.icon = resources::copy_of(tray.icon->image);
  spec.visible = tray.visible;
  // Without a menu, shown_menu becomes an empty rendering, so entry numbers from an earlier menu
  // can resolve to nothing.
  tray.shown_menu = tray.menu ? resources::render_menu(tray.menu) : resources::MenuRendering{};
  spec.menu = tray.shown_menu.spec;
  // Without a menu a left click has nothing to open: it reaches the page.
  spec.menu_on_left_click = tray.menu_on_left_click && tray.menu;
  return spec;
}

std::string_view button_name(TrayClick::Button button) {
  switch (button) {
    case TrayClick::Button::left: return "Left";
    case TrayClick::Button::middle: return "Middle";
    case TrayClick::Button::right: return "Right";
  }
  // Reached only for a value outside the enum.
  return "Left";
}

TraySignals signals_for(const AppHandle& app, const std::shared_ptr<resources::PageTray>& tray,
                        TrayMenuChosen on_menu_entry) {
  const std::weak_ptr<AppState> weak_app = app.state;
  const std::weak_ptr<resources::PageTray> weak_tray = tray;
  TraySignals signals;
  signals.menu_activated = [weak_app, weak_tray, on_menu_entry = std::move(on_menu_entry)](std::size_t entry) {
    core::call_guarded([&] {
      auto state = weak_app.lock();
      auto held = weak_tray.lock();
      // A signal after the app or the tray is gone, after withdrawal, or without a hook is
      // dropped.
      if (!state || !held || held->withdrawn || !on_menu_entry) return;
      on_menu_entry(AppHandle{state}, *held, entry);
    });
  };
  signals.clicked = [weak_app, weak_tray](TrayClick click) {
    core::call_guarded([&] {
      auto state = weak_app.lock();
      auto held = weak_tray.lock();
      // A click reaches the page only when it set a tray channel and its document is still alive.
      if (!state || !held || held->withdrawn || !held->channel || held->owner.document.expired()) return;
      const bridge::Json event{{"type", "Click"},
                               {"id", held->id},
                               {"position", {{"x", click.x}, {"y", click.y}}},
                               {"button", button_name(click.button)},
                               {"buttonState", "Up"}};
      send_to_channel(AppHandle{state}, held->owner.webview_label, *held->channel, event);
    });
  };
  return signals;
}

}  // namespace

Result<> show_page_tray(const AppHandle& app, const std::shared_ptr<resources::PageTray>& tray,
                        TrayMenuChosen on_menu_entry) {
  auto port = port_of(app);
  if (!port) return std::unexpected(port.error());
  auto shown = (*port)->export_tray((*port)->self, spec_of(*tray), signals_for(app, tray, std::move(on_menu_entry)));
  if (!shown) return std::unexpected(shown.error());
  // native may be null where there is no notification area; later updates and withdrawal then skip
  // the port.
  tray->native = *shown;
  return {};
}

Result<> update_page_tray(const AppHandle& app, resources::PageTray& tray) {
  // The spec is built before the checks, so shown_menu follows the record even while the tray is
  // not shown.
  const TraySpec spec = spec_of(tray);
  if (tray.withdrawn || tray.native == nullptr) return {};
  auto port = port_of(app);
  if (!port) return std::unexpected(port.error());
  if (!(*port)->update_tray) return fail("this desktop can't change a tray icon");
  return (*port)->update_tray(tray.native, spec);
}

void withdraw_page_tray(const AppHandle& app, resources::PageTray& tray) {
  // A second withdrawal does nothing.
  if (tray.withdrawn) return;
  tray.withdrawn = true;
  if (tray.native == nullptr) return;
  if (auto port = port_of(app)) (*port)->withdraw_tray(tray.native);
  // Cleared so that later updates don't reach the withdrawn icon.
  tray.native = nullptr;
}

}  // namespace shell
