// The tray commands: a page's own tray icons beside the application's
// "sorbenta-tray", their ids, their setters reaching the port, and their
// clicks and menu choices reaching the page.

#include "platform/shell/tests/page_calls.h"

namespace {

using namespace page_calls;
using shell::test_port::trays;

class TrayCommands : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(built.setup); }
  // Prefixes the command with "plugin:tray|" and sends it through the same bridge as any page
  // call.
  json tray_call(std::string_view command, const json& args, std::string_view label = "main") {
    return call(app, "plugin:tray|" + std::string(command), args, label);
  }
  shell::test_port::BuiltApp built = dashboard_app();
  const shell::AppHandle& app = built.app;
};

TEST_F(TrayCommands, ANewTrayIsShownWithItsIconMenuAndTexts) {
  const json icon = value_of(call(app, "plugin:image|new", {{"rgba", {9, 8, 7, 6}}, {"width", 1}, {"height", 1}}));
  const json item = value_of(call(app, "plugin:menu|new", {{"kind", "MenuItem"}, {"options", {{"id", "unread"}, {"text", "Unread"}}}}));
  const json menu = value_of(call(app, "plugin:menu|new", {{"kind", "Menu"}, {"options", {{"items", {{item[0], "MenuItem"}}}}}}));
  // The handler uses the "__CHANNEL__:n" form from page_calls; the reply holds the rid first and
  // the tray's id second.
  const json tray = value_of(tray_call("new", {{"options",
                                                {{"id", "badge"},
                                                 {"icon", icon},
                                                 {"menu", {menu[0], "Menu"}},
                                                 {"tooltip", "3 unread"},
                                                 {"title", "Sorbenta"},
                                                 {"iconAsTemplate", true},
                                                 {"tempDirPath", "/tmp/x"}}},
                                               {"handler", channel(5)}}));
  EXPECT_EQ(tray[1], "badge");
  // Index 0 is the application's "sorbenta-tray", so the page's tray is index 1.
  ASSERT_EQ(trays(app).size(), 2u);
  const shell::TraySpec& spec = trays(app)[1].spec;
  EXPECT_EQ(spec.id, "badge");
  EXPECT_EQ(spec.tooltip, "3 unread");
  EXPECT_EQ(spec.title, "Sorbenta");
  ASSERT_TRUE(spec.icon);
  // The spec holds the bytes of the image the icon rid named when the tray was made.
  EXPECT_EQ(std::vector<std::uint8_t>(rgba(*spec.icon).begin(), rgba(*spec.icon).end()),
            (std::vector<std::uint8_t>{9, 8, 7, 6}));
  EXPECT_TRUE(spec.visible);
  EXPECT_TRUE(spec.menu_on_left_click) << "a left click opens the menu unless the page asks otherwise";
  ASSERT_EQ(spec.menu.entries.size(), 1u);
  EXPECT_EQ(spec.menu.entries[0].text, "Unread");
  // For a tray the page owns, get_by_id returns its rid.
  EXPECT_EQ(tray_call("get_by_id", {{"id", "badge"}}), ok(tray[0]));

  // Without an id it gets one; without a menu a left click reaches the page.
  const json plain = value_of(tray_call("new", json::object()));
  EXPECT_EQ(plain[1], "tray-1");
  // trays(app)[2] is the plain tray, made after "badge".
  EXPECT_FALSE(trays(app)[2].spec.menu_on_left_click);
}

TEST_F(TrayCommands, SettersShowTheTrayAgain) {
  const json tray = value_of(tray_call("new", {{"options", {{"tooltip", "before"}}}}));
  const json icon = value_of(call(app, "plugin:image|new", {{"rgba", std::vector<int>(16, 1)}, {"width", 2}, {"height", 2}}));
  const json sub = value_of(call(app, "plugin:menu|new", {{"kind", "Submenu"}, {"options", {{"text", "S"}}}}));
  const json item = value_of(call(app, "plugin:menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "I"}}}}));
  const shell::test_port::TrayRecord& record = trays(app)[1];
  const json rid = tray[0];
  // Each setter changes the spec the port sees, checked right after its call.
  EXPECT_EQ(tray_call("set_tooltip", {{"rid", rid}, {"tooltip", "after"}}), ok(nullptr));
  EXPECT_EQ(record.spec.tooltip, "after");
  // A null tooltip clears it to an empty string.
  EXPECT_EQ(tray_call("set_tooltip", {{"rid", rid}, {"tooltip", nullptr}}), ok(nullptr));
  EXPECT_EQ(record.spec.tooltip, "");
  EXPECT_EQ(tray_call("set_title", {{"rid", rid}, {"title", "T"}}), ok(nullptr));
  EXPECT_EQ(record.spec.title, "T");
  EXPECT_EQ(tray_call("set_visible", {{"rid", rid}, {"visible", false}}), ok(nullptr));
  EXPECT_FALSE(record.spec.visible);
  EXPECT_EQ(tray_call("set_icon", {{"rid", rid}, {"icon", icon}}), ok(nullptr));
  ASSERT_TRUE(record.spec.icon);
  EXPECT_EQ(record.spec.icon->width, 2u);
  EXPECT_EQ(tray_call("set_menu", {{"rid", rid}, {"menu", {sub[0], "Submenu"}}}), ok(nullptr));
  // This tray was made without a menu; attaching one turns menu-on-left-click on.
  EXPECT_TRUE(record.spec.menu_on_left_click);
  EXPECT_EQ(tray_call("set_show_menu_on_left_click", {{"rid", rid}, {"onLeft", false}}), ok(nullptr));
  EXPECT_FALSE(record.spec.menu_on_left_click);
  // A change to the menu shows the tray again.
  EXPECT_EQ(call(app, "plugin:menu|append", {{"rid", sub[0]}, {"kind", "Submenu"}, {"items", {{item[0], "MenuItem"}}}}),
            ok(nullptr));
  ASSERT_EQ(record.spec.menu.entries.size(), 1u);
  const std::size_t updates = record.updates;
  // The seven setter calls above plus the menu append account for the 8 updates.
  EXPECT_EQ(updates, 8u);
  // Kept and answered only: nothing to show.
  EXPECT_EQ(tray_call("set_icon_as_template", {{"rid", rid}, {"asTemplate", true}}), ok(nullptr));
  EXPECT_EQ(tray_call("set_temp_dir_path", {{"rid", rid}, {"path", "/tmp/icons"}}), ok(nullptr));
  EXPECT_EQ(record.updates, updates);

  struct Case {
    const char* command;
    json args;
    std::string error;
  };
  // Each case must be refused with its exact message; the menu kind is checked as
  // tray-menu-suitable and icons must be Images.
  for (const Case& c : {
           Case{"set_visible", {{"rid", rid}}, "missing argument \"visible\""},
           Case{"set_visible", {{"rid", rid}, {"visible", 1}}, "argument \"visible\" must be a boolean"},
           Case{"set_title", {{"rid", rid}, {"title", std::string("a\0", 2)}}, "argument \"title\" must be UTF-8 text without NUL"},
           Case{"set_menu", {{"rid", rid}, {"menu", {item[0], "MenuItem"}}}, "a tray menu must be a Menu or a Submenu, not a MenuItem"},
           Case{"set_icon", {{"rid", rid}, {"icon", item[0]}}, "resource " + item[0].dump() + " is a MenuItem, not an Image"},
           Case{"set_tooltip", {{"rid", icon}, {"tooltip", "x"}}, "resource " + icon.dump() + " is an Image, not a TrayIcon"},
           Case{"new", {{"options", 5}}, "argument \"options\" must be an object"},
           Case{"new", {{"options", {{"showMenuOnLeftClick", "yes"}}}}, "argument \"showMenuOnLeftClick\" must be a boolean"},
           Case{"get_by_id", json::object(), "missing argument \"id\""},
       }) {
    EXPECT_EQ(tray_call(c.command, c.args), error(c.error)) << c.command << " " << c.args.dump();
  }
}

TEST_F(TrayCommands, IdsAreTheirOwnersAndTheApplicationsTrayIsNotAPages) {
  // The application's tray id is taken, yet get_by_id answers null for it rather than a rid, and
  // removing it is refused, so it stays shown.
  EXPECT_EQ(tray_call("new", {{"options", {{"id", "sorbenta-tray"}}}}), error("a tray icon \"sorbenta-tray\" already exists"));
  EXPECT_EQ(tray_call("get_by_id", {{"id", "sorbenta-tray"}}), ok(nullptr));
  EXPECT_EQ(tray_call("remove_by_id", {{"id", "sorbenta-tray"}}), error("the tray icon \"sorbenta-tray\" is not the page's"));
  EXPECT_FALSE(trays(app)[0].withdrawn);

  // Trays of another page act like the application's: the id is taken, invisible to lookup and
  // can't be removed from here.
  const json theirs = value_of(tray_call("new", {{"options", {{"id", "theirs"}}}}, "other"));
  EXPECT_EQ(tray_call("new", {{"options", {{"id", "theirs"}}}}), error("a tray icon \"theirs\" already exists"));
  EXPECT_EQ(tray_call("get_by_id", {{"id", "theirs"}}), ok(nullptr));
  EXPECT_EQ(tray_call("remove_by_id", {{"id", "theirs"}}), error("the tray icon \"theirs\" is not the page's"));
  // An id held by no tray gets a distinct error from one held by another owner.
  EXPECT_EQ(tray_call("remove_by_id", {{"id", "nobody"}}), error("no tray icon \"nobody\""));

  // Removed by id: withdrawn and its rid gone; the id is free again.
  const json mine = value_of(tray_call("new", {{"options", {{"id", "mine"}}}}));
  EXPECT_EQ(tray_call("remove_by_id", {{"id", "mine"}}), ok(nullptr));
  EXPECT_TRUE(trays(app)[2].withdrawn);
  EXPECT_EQ(tray_call("set_title", {{"rid", mine[0]}, {"title", "x"}}), error("no resource " + mine[0].dump() + " in this web view"));
  const json again = value_of(tray_call("new", {{"options", {{"id", "mine"}}}}));
  // Reusing a freed id still yields a new rid.
  EXPECT_NE(again[0], mine[0]);
  // Closed: withdrawn too.
  EXPECT_EQ(call(app, "plugin:resources|close", {{"rid", again[0]}}), ok(nullptr));
  EXPECT_TRUE(trays(app)[3].withdrawn);
  // A closed tray frees its id; the other page still finds its own tray by id.
  EXPECT_EQ(tray_call("get_by_id", {{"id", "mine"}}), ok(nullptr));
  EXPECT_EQ(tray_call("get_by_id", {{"id", "theirs"}}, "other"), ok(theirs[0]));
}

TEST_F(TrayCommands, ClicksAndMenuChoicesReachThePage) {
  // The item reports to channel 41 and the tray to channel 40, so each message shows which handler
  // it reached.
  const json item = value_of(call(app, "plugin:menu|new", {{"kind", "MenuItem"}, {"options", {{"id", "open"}, {"text", "Open"}}}, {"handler", channel(41)}}));
  const json minimize = value_of(call(app, "plugin:menu|new", {{"kind", "Predefined"}, {"options", {{"item", "Minimize"}}}}));
  const json menu = value_of(call(app, "plugin:menu|new", {{"kind", "Menu"}, {"options", {{"items", {{item[0], "MenuItem"}, {minimize[0], "Predefined"}}}}}}));
  ASSERT_TRUE(value_of(tray_call("new", {{"options", {{"id", "badge"}, {"menu", {menu[0], "Menu"}}}}, {"handler", channel(40)}})).is_array());

  // Only scripts evaluated after this point are read, so earlier page traffic is ignored.
  std::size_t from = scripts_so_far(app, "main");
  // A right click on tray 1 reaches the tray's channel with its position and "Up" state;
  // activating entry 0 sends the item's id "open" to the item's channel.
  shell::test_port::click_tray(app, 1, {.button = shell::TrayClick::Button::right, .x = 100, .y = -3});
  shell::test_port::activate_tray_entry(app, 1, 0);
  EXPECT_EQ(channel_messages(app, "main", from),
            (std::vector<ChannelMessage>{
                {40, {{"type", "Click"}, {"id", "badge"}, {"position", {{"x", 100}, {"y", -3}}}, {"button", "Right"}, {"buttonState", "Up"}}},
                {41, "open"}}));
  // A predefined item of a tray menu acts on the window of the tray's page.
  shell::test_port::activate_tray_entry(app, 1, 1);
  // Entry 1 is the predefined Minimize item, which minimises main because main's page owns the
  // tray.
  EXPECT_TRUE(shell::test_port::window_record(app, "main")->minimised);
  // The application's own tray menu still ends the program, and only it.
  shell::test_port::activate_tray_entry(app, 0, 0);
  // Entry 0 of the application's tray is "quit", whose handler exits with code 0.
  EXPECT_EQ(shell::test_port::exit_request(app), 0);
}

}  // namespace
