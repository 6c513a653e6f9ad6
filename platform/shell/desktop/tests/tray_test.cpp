// The desktop tray's checks that need no bus: texts that the bus can't carry
// are refused, and without a session bus the tray is built without an icon
// on any bus. The tray on a bus is tested from a notification-area host
// (platform/status_notifier/tests).

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/shell/desktop/app_state.h"

namespace {

// No session bus for this test program.
const bool no_session_bus = [] {
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sorbenta-no-bus", 1);
  return true;
}();

shell::AppHandle make_app() {
  auto state = std::make_shared<shell::AppState>();
  state->core = shell::core::make_app_core(shell::AppContext{});
  return shell::AppHandle{state};
}

const std::string bad_texts[] = {std::string("a\0b", 3), "\xff", "caf\xc3", "\xc0\xaf"};

TEST(DesktopMenu, TextsTheBusCannotCarryAreRefused) {
  const auto app = make_app();
  EXPECT_TRUE(shell::menu_item(app, "open", "Öffnen – Sorbenta", true, std::nullopt));
  for (const std::string& bad : bad_texts) {
    EXPECT_FALSE(shell::menu_item(app, bad, "Quit", true, std::nullopt));
    EXPECT_FALSE(shell::menu_item(app, "quit", bad, true, std::nullopt));
  }
}

TEST(DesktopTray, TextsTheBusCannotCarryAreRefused) {
  const auto app = make_app();
  for (const std::string& bad : bad_texts) {
    EXPECT_FALSE(shell::tray_build(app, shell::tray_builder(bad)));
    auto with_tooltip = shell::tray_builder("tray");
    with_tooltip.tooltip = bad;
    EXPECT_FALSE(shell::tray_build(app, with_tooltip));
    auto with_menu = shell::tray_builder("tray");
    with_menu.menu = shell::Menu{{shell::MenuItem{"quit", bad, true, std::nullopt}}};
    EXPECT_FALSE(shell::tray_build(app, with_menu));
  }
  EXPECT_TRUE(app.state->core.menu_listeners.empty());
}

TEST(DesktopTray, WithoutASessionBusTheTrayIsBuiltOnNoBus) {
  ASSERT_TRUE(no_session_bus);
  const auto app = make_app();
  auto builder = shell::tray_builder("sorbenta-tray");
  builder.tooltip = "Sorbenta";
  builder.on_menu_event = [](const shell::AppHandle&, const shell::MenuEvent&) {};
  EXPECT_TRUE(shell::tray_build(app, std::move(builder)));
  EXPECT_EQ(app.state->core.menu_listeners.size(), 1u);
  EXPECT_TRUE(app.state->on_exit.empty()) << "nothing to take off a bus at exit";
}

}  // namespace
