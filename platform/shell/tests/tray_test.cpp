// Menus and the tray in the shared part: texts that the notification area's
// bus can't carry are refused on every port, and a tray that no bus shows
// leaves nothing for the exit clean-up.

#include <gtest/gtest.h>

#include "platform/shell/app/state.h"
#include "platform/shell/test_port/driver.h"

namespace {

// The explicit length 3 keeps the embedded NUL, which constructing from the literal alone would
// cut at. The other entries are byte sequences the tests expect both menu_item and tray_build to
// refuse.
const std::string bad_texts[] = {std::string("a\0b", 3), "\xff", "caf\xc3", "\xc0\xaf"};

TEST(Menu, TextsTheBusCannotCarryAreRefused) {
  auto built = shell::test_port::build_app(shell::app_builder_default(), shell::AppContext{});
  const auto& app = built.app;
  // Accented letters and a dash show that non-ASCII text is taken.
  EXPECT_TRUE(shell::menu_item(app, "open", "Öffnen – Sorbenta", true, std::nullopt));
  for (const std::string& bad : bad_texts) {
    EXPECT_FALSE(shell::menu_item(app, bad, "Quit", true, std::nullopt));
    // The id and the text are checked separately, so each position must refuse every entry.
    EXPECT_FALSE(shell::menu_item(app, "quit", bad, true, std::nullopt));
  }
}

TEST(Tray, TextsTheBusCannotCarryAreRefused) {
  auto built = shell::test_port::build_app(shell::app_builder_default(), shell::AppContext{});
  const auto& app = built.app;
  for (const std::string& bad : bad_texts) {
    EXPECT_FALSE(shell::tray_build(app, shell::tray_builder(bad)));
    auto with_tooltip = shell::tray_builder("tray");
    with_tooltip.tooltip = bad;
    EXPECT_FALSE(shell::tray_build(app, with_tooltip));
    auto with_menu = shell::tray_builder("tray");
    // The item is built directly rather than through menu_item, so only tray_build's own check
    // stands between it and the port.
    with_menu.menu = shell::Menu{{shell::MenuItem{"quit", bad, true, std::nullopt}}};
    EXPECT_FALSE(shell::tray_build(app, with_menu));
  }
  // Texts are checked before the port is reached or a listener is added, so a refused build leaves
  // no listener and no exported tray.
  EXPECT_TRUE(app.state->core.menu_listeners.empty());
  EXPECT_TRUE(shell::test_port::trays(app).empty());
}

TEST(Tray, ItsIconIsWithdrawnFirstAtExit) {
  auto built = shell::test_port::build_app(shell::app_builder_default(), shell::AppContext{});
  const auto& app = built.app;
  auto builder = shell::tray_builder("sorbenta-tray");
  builder.on_menu_event = [](const shell::AppHandle&, const shell::MenuEvent&) {};
  // A placeholder exit action is queued first, so the test can see that the tray's withdrawal is
  // put in front of it.
  app.state->on_exit.push_back([] {});
  ASSERT_TRUE(shell::tray_build(app, std::move(builder)));
  EXPECT_EQ(app.state->core.menu_listeners.size(), 1u);
  ASSERT_EQ(app.state->on_exit.size(), 2u);
  // The front action is the tray's withdrawal, not the placeholder pushed earlier.
  app.state->on_exit.front()();
  EXPECT_TRUE(shell::test_port::trays(app).front().withdrawn);
}

}  // namespace
