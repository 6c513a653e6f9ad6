// The tray icon and its menu on the recording test port: what setup builds,
// what each item does, and how failures end setup.

#include "src/lib/tray.h"

#include <gtest/gtest.h>

#include "context/default_window_icon.h"
#include "src/lib/tests/test_support.h"

namespace sorbenta {
namespace {

using shell::test_port::activate_tray_entry;
using shell::test_port::click_menu_item;
using shell::test_port::journal;
using shell::test_port::window_record;

struct EntryView {
  std::string text;
  bool enabled;
  bool plain;  // a text item: no accelerator, icon, check mark or submenu
  bool operator==(const EntryView&) const = default;
};

std::vector<EntryView> entries_of(const shell::MenuSpec& menu) {
  std::vector<EntryView> out;
  for (const auto& entry : menu.entries)
    out.push_back({entry.text, entry.enabled,
                   entry.kind == shell::MenuEntryKind::item && !entry.accelerator && !entry.icon &&
                       entry.children.empty()});
  return out;
}

// The program's setup on a context whose default window icon is `icon`.
shell::test_port::BuiltApp start_with_icon(std::optional<shell::Image> icon) {
  shell::AppContext context = build_app_context();
  context.default_window_icon = std::move(icon);
  return shell::test_port::build_app(test_support::program_builder({"/usr/bin/sorbenta"}), std::move(context));
}

TEST(Tray, SetupBuildsTheTrayWithTheDefaultIconAndTheThreeItemsInOrder) {
  auto built = test_support::start();
  ASSERT_TRUE(built.setup);
  const auto& trays = shell::test_port::trays(built.app);
  ASSERT_EQ(trays.size(), 1u);
  const auto& tray = trays.front().spec;
  EXPECT_EQ(tray.id, "sorbenta-tray");
  EXPECT_EQ(tray.tooltip, "Sorbenta");
  EXPECT_TRUE(tray.menu_on_left_click);
  EXPECT_EQ(entries_of(tray.menu), (std::vector<EntryView>{{"Open Sorbenta", true, true},
                                                           {"Hide to Tray", true, true},
                                                           {"Quit", true, true}}));
  ASSERT_TRUE(tray.icon);
  EXPECT_EQ(tray.icon->width, 16u);
  EXPECT_EQ(tray.icon->height, 16u);
  const auto pixels = shell::rgba(*tray.icon);
  EXPECT_TRUE(std::ranges::equal(pixels, context::default_window_icon_pixels));
  EXPECT_EQ(pixels[3], 0) << "the top-left pixel is fully transparent";

  // The main window is built without an icon of its own: it gets the same one.
  const auto& window_icon = window_record(built.app, "main")->icon;
  ASSERT_TRUE(window_icon);
  EXPECT_EQ(window_icon->width, 16u);
  EXPECT_TRUE(std::ranges::equal(shell::rgba(*window_icon), context::default_window_icon_pixels));
}

TEST(Tray, EachItemCarriesOutItsAction) {
  auto built = test_support::start();
  ASSERT_TRUE(built.setup);
  const auto& app = built.app;
  shell::test_port::clear_journal(app);
  // The entries of the tray's menu, as the notification area activates them.
  constexpr std::size_t open = 0, hide = 1, quit = 2;

  activate_tray_entry(app, 0, hide);
  EXPECT_FALSE(window_record(app, "main")->visible);
  activate_tray_entry(app, 0, hide);  // already hidden: nothing visible changes
  EXPECT_FALSE(window_record(app, "main")->visible);

  shell::test_port::minimise(app, "main");
  activate_tray_entry(app, 0, open);
  const auto* main = window_record(app, "main");
  EXPECT_TRUE(main->visible);
  EXPECT_FALSE(main->minimised);
  EXPECT_TRUE(main->focused);
  EXPECT_EQ(journal(app), (std::vector<std::string>{"hide main", "hide main", "show main", "unminimize main",
                                                    "focus main"}));
  EXPECT_FALSE(shell::test_port::exit_request(app));

  activate_tray_entry(app, 0, quit);
  EXPECT_EQ(shell::test_port::exit_request(app), 0);
  EXPECT_FALSE(main->destroyed) << "nothing is closed or saved before the exit";
}

TEST(Tray, AnyOtherIdDoesNothing) {
  auto built = test_support::start();
  ASSERT_TRUE(built.setup);
  const auto& app = built.app;
  const std::string ids[] = {"Open", "OPEN", "Hide", "QUIT", " open", "open ", "hide ", "quit\n",
                             std::string("quit\0", 5), "", "sorbenta-tray", "show"};
  for (const std::string& id : ids) {
    shell::test_port::clear_journal(app);
    click_menu_item(app, id);
    EXPECT_TRUE(journal(app).empty()) << '"' << id << '"';
    EXPECT_TRUE(window_record(app, "main")->visible) << '"' << id << '"';
    EXPECT_FALSE(shell::test_port::exit_request(app)) << '"' << id << '"';
  }
}

TEST(Tray, OpenAndHideWithoutAMainWindowDoNothing) {
  shell::AppBuilder builder = shell::app_builder_default();
  shell::set_setup_hook(builder, build_tray);
  auto built = shell::test_port::build_app(std::move(builder), build_app_context());
  ASSERT_TRUE(built.setup);
  shell::test_port::clear_journal(built.app);
  click_menu_item(built.app, "open");
  click_menu_item(built.app, "hide");
  EXPECT_TRUE(journal(built.app).empty());
  EXPECT_EQ(window_record(built.app, "main"), nullptr);
}

TEST(Tray, AnIconThatCannotBeConvertedOrNoIconLeavesTheTrayWithoutOne) {
  static const std::uint8_t too_few[10] = {};
  const std::optional<shell::Image> icons[] = {
      shell::Image{std::span<const std::uint8_t>(too_few), 16, 16},
      shell::Image{std::vector<std::uint8_t>(1024, 7), 0, 16},
      std::nullopt,
  };
  for (const auto& icon : icons) {
    auto built = start_with_icon(icon);
    ASSERT_TRUE(built.setup) << built.setup.error().message;
    ASSERT_EQ(shell::test_port::trays(built.app).size(), 1u);
    EXPECT_FALSE(shell::test_port::trays(built.app).front().spec.icon);
  }
}

}  // namespace
}  // namespace sorbenta
