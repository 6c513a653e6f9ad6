// The menu commands: building trees and handing out their items, the errors
// of bad arguments, cycles and depth, menu bars and context menus shown
// through the port, and what an activation does: a check item flips, a
// predefined item acts on its window, a page's item id goes to the page's
// channels and never to the application's own menu listeners.

#include "platform/shell/tests/page_calls.h"

namespace {

using namespace page_calls;
using shell::test_port::window_record;

class MenuCommands : public testing::Test {
 protected:
  // An assertion here stops the test before its body runs, so no test works on an app whose setup
  // hook failed.
  void SetUp() override { ASSERT_TRUE(built.setup); }

  // [rid, id] of a new node.
  json make(std::string_view kind, const json& options, std::optional<int> handler = std::nullopt,
            std::string_view label = "main") {
    // The handler key is added only when a channel number is given, so a node made without one has
    // no channel of its own to hear its activations.
    json args = {{"kind", kind}, {"options", options}};
    if (handler) args["handler"] = channel(*handler);
    return value_of(call(app, "plugin:menu|new", args, label));
  }
  // Tests name the command bare and the "plugin:menu|" prefix is added here; label chooses which
  // window's page makes the call, which decides whose menus the call can see.
  json menu_call(std::string_view command, const json& args, std::string_view label = "main") {
    return call(app, "plugin:menu|" + std::string(command), args, label);
  }

  // built is declared before app, so app binds to an already constructed member; swapping the two
  // declarations would bind the reference to an unconstructed object.
  shell::test_port::BuiltApp built = dashboard_app();
  const shell::AppHandle& app = built.app;
};

TEST_F(MenuCommands, TreesAreBuiltChangedAndHandOutTheirItems) {
  const json a = make("MenuItem", {{"id", "a"}, {"text", "A"}, {"accelerator", "CmdOrCtrl+A"}});
  const json b = make("Check", {{"id", "b"}, {"text", "B"}, {"checked", true}});
  const json generated = make("MenuItem", {{"text", "G"}});
  // An item made without an id gets a generated one; rfind with position 0 returning 0 checks that
  // it starts with "menu-item-".
  EXPECT_EQ(generated[1].get<std::string>().rfind("menu-item-", 0), 0u) << generated;
  // Items are given as [rid, kind] pairs, and the reply for each node is [rid, id].
  const json sub = make("Submenu", {{"id", "s"}, {"text", "S"}, {"items", {{b[0], "Check"}}}});
  const json menu = make("Menu", {{"id", "m"}, {"items", {{a[0], "MenuItem"}, {sub[0], "Submenu"}}}});
  const json m = {{"rid", menu[0]}, {"kind", "Menu"}};

  // items answers with [rid, kind, id] triples, in menu order.
  EXPECT_EQ(menu_call("items", m), ok({{a[0], "MenuItem", "a"}, {sub[0], "Submenu", "s"}}));
  EXPECT_EQ(menu_call("get", {{"rid", menu[0]}, {"kind", "Menu"}, {"id", "s"}}), ok({sub[0], "Submenu", "s"}));
  // b lives inside the submenu s, not in the menu itself, so get finds nothing.
  EXPECT_EQ(menu_call("get", {{"rid", menu[0]}, {"kind", "Menu"}, {"id", "b"}}), ok(nullptr)) << "direct items only";
  // Inserting at position 1 puts G between a and s, leaving the menu as a, G, s.
  EXPECT_EQ(menu_call("insert", {{"rid", menu[0]}, {"kind", "Menu"}, {"items", {{generated[0], "MenuItem"}}}, {"position", 1}}),
            ok(nullptr));
  // a is also prepended to the submenu, so one item now sits in two parents at once; the submenu
  // becomes a, b.
  EXPECT_EQ(menu_call("prepend", {{"rid", sub[0]}, {"kind", "Submenu"}, {"items", {{a[0], "MenuItem"}}}}), ok(nullptr));
  EXPECT_EQ(menu_call("items", {{"rid", sub[0]}, {"kind", "Submenu"}}),
            ok({{a[0], "MenuItem", "a"}, {b[0], "Check", "b"}}));
  // The menu holds a, G and s, so position 4 is refused with the count in the message.
  EXPECT_EQ(menu_call("insert", {{"rid", menu[0]}, {"kind", "Menu"}, {"items", {{b[0], "Check"}}}, {"position", 4}}),
            error("position 4 is past the end of a menu of 3 items"));
  // remove_at answers with the removed item's triple: position 1 is G, leaving a, s.
  EXPECT_EQ(menu_call("remove_at", {{"rid", menu[0]}, {"kind", "Menu"}, {"position", 1}}),
            ok({generated[0], "MenuItem", generated[1]}));
  // Unlike insert, a position past the end of the two remaining items is not an error; the reply
  // is null.
  EXPECT_EQ(menu_call("remove_at", {{"rid", menu[0]}, {"kind", "Menu"}, {"position", 2}}), ok(nullptr));
  EXPECT_EQ(menu_call("remove", {{"rid", menu[0]}, {"kind", "Menu"}, {"item", {a[0], "MenuItem"}}}), ok(nullptr));
  // a was already removed, so a second remove fails and names both the item's id and the menu's
  // id.
  EXPECT_EQ(menu_call("remove", {{"rid", menu[0]}, {"kind", "Menu"}, {"item", {a[0], "MenuItem"}}}),
            error("\"a\" is not an item of the menu \"m\""));
  EXPECT_EQ(menu_call("items", m), ok({{sub[0], "Submenu", "s"}}));

  // An item closed by the page stays where it is, and comes back under a new rid.
  EXPECT_EQ(call(app, "plugin:resources|close", {{"rid", b[0]}}), ok(nullptr));
  // The submenu still lists a and b, but b's node is handed out under a fresh rid.
  const json listed = value_of(menu_call("items", {{"rid", sub[0]}, {"kind", "Submenu"}}));
  ASSERT_EQ(listed.size(), 2u);
  // The menu was created after b, so a rid greater than the menu's shows that b's rid was new
  // rather than its old one being reused.
  EXPECT_GT(listed[1][0].get<std::uint32_t>(), menu[0].get<std::uint32_t>());
  EXPECT_EQ(listed[1][2], "b");
  // Listing again gives the same rids, so repeated listing creates no new resources while the rid
  // is held.
  EXPECT_EQ(menu_call("items", {{"rid", sub[0]}, {"kind", "Submenu"}}), ok(listed)) << "one rid per node while held";

  const json check = {{"rid", listed[1][0]}, {"kind", "Check"}};
  // b was created with checked true, and the new rid still reads that state.
  EXPECT_EQ(menu_call("is_checked", check), ok(true));
  EXPECT_EQ(menu_call("set_checked", {{"rid", listed[1][0]}, {"kind", "Check"}, {"checked", false}}), ok(nullptr));
  EXPECT_EQ(menu_call("is_checked", check), ok(false));
  EXPECT_EQ(menu_call("set_enabled", {{"rid", sub[0]}, {"kind", "Submenu"}, {"enabled", false}}), ok(nullptr));
  EXPECT_EQ(menu_call("is_enabled", {{"rid", sub[0]}, {"kind", "Submenu"}}), ok(false));
  // Non-ASCII text goes through set_text and text unchanged.
  EXPECT_EQ(menu_call("set_text", {{"rid", a[0]}, {"kind", "MenuItem"}, {"text", "Ä"}}), ok(nullptr));
  EXPECT_EQ(menu_call("text", {{"rid", a[0]}, {"kind", "MenuItem"}}), ok("Ä"));
}

TEST_F(MenuCommands, TheDefaultMenuHasTheUsualSubmenus) {
  // create_default takes no arguments and answers with the new menu's pair.
  const json menu = value_of(menu_call("create_default", json::object()));
  const json columns = value_of(menu_call("items", {{"rid", menu[0]}, {"kind", "Menu"}}));
  std::vector<std::string> texts;
  // Each column is read with kind Submenu, because every command checks the kind it is given.
  for (const json& column : columns) texts.push_back(value_of(menu_call("text", {{"rid", column[0]}, {"kind", "Submenu"}})));
  EXPECT_EQ(texts, (std::vector<std::string>{"File", "Edit", "View", "Window", "Help"}));
  const json help = value_of(menu_call("items", {{"rid", columns[4][0]}, {"kind", "Submenu"}}));
  ASSERT_EQ(help.size(), 1u);
  // The Help column's single predefined About item carries the application's name.
  EXPECT_EQ(menu_call("text", {{"rid", help[0][0]}, {"kind", "Predefined"}}), ok("About Menus Test"));
  EXPECT_EQ(value_of(menu_call("items", {{"rid", columns[1][0]}, {"kind", "Submenu"}})).size(), 8u);
}

TEST_F(MenuCommands, BadArgumentsAreRefusedWithTheirReasons) {
  const json item = make("MenuItem", {{"text", "A"}});
  const json sub = make("Submenu", {{"text", "S"}});
  const json menu = make("Menu", json::object());
  const json predefined = make("Predefined", {{"item", "Copy"}});
  // A 1×1 RGBA image needs exactly four bytes; this image exists only so that the cases below have
  // a resource of the wrong type.
  const json icon = value_of(call(app, "plugin:image|new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}));
  struct Case {
    const char* command;
    json args;
    std::string error;
  };
  // at builds the rid and kind arguments for a plain MenuItem, for cases that need no more.
  const auto at = [](const json& pair) { return json{{"rid", pair[0]}, {"kind", "MenuItem"}}; };
  for (const Case& c : {
           // The Submenu case gives one pair where a list of pairs is expected. The Menu case with
           // kind "Check" shows that the declared kind must match the resource's own type. Each
           // "does not apply" case names the command and the kind it was refused for.
           Case{"new", json::object(), "missing argument \"kind\""},
           Case{"new", {{"kind", "Button"}}, "unknown menu kind \"Button\""},
           Case{"new", {{"kind", "MenuItem"}, {"options", json::object()}}, "missing argument \"text\""},
           Case{"new", {{"kind", "MenuItem"}, {"options", {{"text", 5}}}},
                "argument \"text\" must be UTF-8 text without NUL"},
           Case{"new", {{"kind", "MenuItem"}, {"options", {{"text", std::string("a\0b", 3)}}}},
                "argument \"text\" must be UTF-8 text without NUL"},
           Case{"new", {{"kind", "MenuItem"}, {"options", {{"text", "A"}, {"id", std::string("\0", 1)}}}},
                "argument \"id\" must be UTF-8 text without NUL"},
           Case{"new", {{"kind", "MenuItem"}, {"options", {{"text", "A"}, {"enabled", "yes"}}}},
                "argument \"enabled\" must be a boolean"},
           Case{"new", {{"kind", "MenuItem"}, {"options", {{"text", "A"}, {"accelerator", "Ctrl+Nope"}}}},
                "invalid accelerator \"Ctrl+Nope\": unknown key \"Nope\""},
           Case{"new", {{"kind", "MenuItem"}, {"options", {{"text", "A"}}}, {"handler", 7}},
                "argument \"handler\" must be a channel"},
           Case{"new", {{"kind", "MenuItem"}, {"options", "A"}}, "argument \"options\" must be an object"},
           Case{"new", {{"kind", "Icon"}, {"options", {{"text", "I"}, {"icon", item[0]}}}},
                "resource " + item[0].dump() + " is a MenuItem, not an Image"},
           Case{"new", {{"kind", "Predefined"}, {"options", {{"item", "Teleport"}}}},
                "argument \"item\" must be the name of a predefined menu item"},
           Case{"new", {{"kind", "Submenu"}, {"options", {{"text", "S"}, {"items", {item[0], "MenuItem"}}}}},
                "a menu item must be a [rid, kind] pair"},
           Case{"new", {{"kind", "Menu"}, {"options", {{"items", {{menu[0], "Menu"}}}}}},
                "a Menu can't be an item of another menu"},
           Case{"new", {{"kind", "Menu"}, {"options", {{"items", {{item[0], "Check"}}}}}},
                "resource " + item[0].dump() + " is a MenuItem, not a Check"},
           Case{"new", {{"kind", "Menu"}, {"options", {{"items", {{icon, "MenuItem"}}}}}},
                "resource " + icon.dump() + " is an Image, not a MenuItem"},
           Case{"append", at(item), "append does not apply to a MenuItem"},
           Case{"append", {{"rid", menu[0]}, {"kind", "Menu"}, {"items", "x"}},
                "argument \"items\" must be a list of [rid, kind] pairs"},
           Case{"insert", {{"rid", menu[0]}, {"kind", "Menu"}, {"items", json::array()}, {"position", -1}},
                "argument \"position\" must be an unsigned integer"},
           Case{"remove", {{"rid", menu[0]}, {"kind", "Menu"}}, "missing argument \"item\""},
           Case{"remove_at", {{"rid", menu[0]}, {"kind", "Menu"}}, "missing argument \"position\""},
           Case{"items", {{"rid", menu[0]}}, "missing argument \"kind\""},
           Case{"get", {{"rid", menu[0]}, {"kind", "Menu"}}, "missing argument \"id\""},
           Case{"text", {{"rid", menu[0]}, {"kind", "Menu"}}, "text does not apply to a Menu"},
           Case{"set_text", {{"rid", item[0]}, {"kind", "MenuItem"}}, "missing argument \"text\""},
           Case{"is_enabled", {{"rid", predefined[0]}, {"kind", "Predefined"}}, "is_enabled does not apply to a Predefined"},
           Case{"set_enabled", at(item), "missing argument \"enabled\""},
           Case{"set_accelerator", {{"rid", sub[0]}, {"kind", "Submenu"}, {"accelerator", "F1"}},
                "set_accelerator does not apply to a Submenu"},
           Case{"set_accelerator", {{"rid", item[0]}, {"kind", "MenuItem"}, {"accelerator", 5}},
                "argument \"accelerator\" must be a text or null"},
           Case{"set_checked", {{"rid", item[0]}, {"kind", "MenuItem"}, {"checked", true}},
                "set_checked does not apply to a MenuItem"},
           Case{"is_checked", at(item), "is_checked does not apply to a MenuItem"},
           Case{"set_icon", {{"rid", item[0]}, {"kind", "MenuItem"}, {"icon", icon}}, "set_icon does not apply to a MenuItem"},
           Case{"popup", {{"rid", item[0]}, {"kind", "MenuItem"}, {"window", "main"}}, "popup does not apply to a MenuItem"},
           Case{"popup", {{"rid", menu[0]}, {"kind", "Menu"}, {"window", "nowhere"}}, "no window labelled \"nowhere\""},
           Case{"popup", {{"rid", menu[0]}, {"kind", "Menu"}, {"window", "main"}, {"at", {{"type", "Polar"}, {"x", 1}, {"y", 2}}}},
                "argument \"at\" must be null or {type: \"Logical\" | \"Physical\", x, y}"},
           Case{"set_as_window_menu", {{"rid", sub[0]}, {"window", "main"}},
                "resource " + sub[0].dump() + " is a Submenu, not a Menu"},
           Case{"set_as_window_menu", {{"rid", menu[0]}}, "missing argument \"window\""},
           Case{"set_as_app_menu", {{"rid", item[0]}}, "resource " + item[0].dump() + " is a MenuItem, not a Menu"},
           Case{"set_as_help_menu_for_nsapp", {{"rid", menu[0]}},
                "resource " + menu[0].dump() + " is a Menu, not a Submenu"},
       }) {
    // The command and its arguments are streamed with the failure, so a failing row can be told
    // from the others.
    EXPECT_EQ(menu_call(c.command, c.args), error(c.error)) << c.command << " " << c.args.dump();
  }
  // The other system's submenu commands do nothing here, and say so by succeeding.
  EXPECT_EQ(menu_call("set_as_windows_menu_for_nsapp", {{"rid", sub[0]}}), ok(nullptr));
  // The same command refused a Menu above through its type check, yet succeeds on a Submenu.
  EXPECT_EQ(menu_call("set_as_help_menu_for_nsapp", {{"rid", sub[0]}}), ok(nullptr));
}

// Cycles are refused by id, and depth is counted from a menu down through nested submenus and
// their items.
TEST_F(MenuCommands, SubmenusNeverHoldThemselvesAndNestAtMost16Deep) {
  const json s = make("Submenu", {{"id", "s"}, {"text", "S"}});
  const json t = make("Submenu", {{"id", "t"}, {"text", "T"}, {"items", {{s[0], "Submenu"}}}});
  const auto append = [&](const json& to, const json& item) {
    return menu_call("append", {{"rid", to[0]}, {"kind", "Submenu"}, {"items", {{item[0], "Submenu"}}}});
  };
  EXPECT_EQ(append(s, s), error("the submenu \"s\" can't hold itself, directly or deeper"));
  // t already holds s, so appending t to s would put t under itself; the message names t, the
  // submenu that would hold itself.
  EXPECT_EQ(append(s, t), error("the submenu \"t\" can't hold itself, directly or deeper"));

  // A chain of 16 submenus in a menu is 16 levels; one more is refused, from
  // above or below.
  json chain = make("Submenu", {{"text", "1"}});
  // bottom keeps the innermost submenu, level 1, to append beneath later.
  const json bottom = chain;
  // Each new submenu wraps the previous one, so after the loop chain is the outermost of 16 nested
  // submenus.
  for (int level = 2; level <= 16; ++level) chain = make("Submenu", {{"text", std::to_string(level)}, {"items", {{chain[0], "Submenu"}}}});
  const json menu = make("Menu", {{"items", {{chain[0], "Submenu"}}}});
  const json leaf = make("MenuItem", {{"text", "leaf"}});
  // With the menu on top, a leaf under the innermost submenu would be one level past the limit.
  EXPECT_EQ(menu_call("append", {{"rid", bottom[0]}, {"kind", "Submenu"}, {"items", {{leaf[0], "MenuItem"}}}}),
            error("menus nest at most 16 levels deep"));
  // The chain under a submenu that a menu holds would be 17 levels deep.
  const json top = make("Submenu", {{"text", "top"}});
  // The reply is not needed; the menu only has to hold top so that depth is counted from it.
  make("Menu", {{"items", {{top[0], "Submenu"}}}});
  // top under a menu plus the 16 submenus of chain makes 17, refused from above.
  EXPECT_EQ(append(top, chain), error("menus nest at most 16 levels deep"));
}

TEST_F(MenuCommands, BarsShowTheirMenuAndShowItAgainAfterAChange) {
  const json a = make("MenuItem", {{"text", "A"}});
  const json file = make("Submenu", {{"text", "File"}, {"items", {{a[0], "MenuItem"}}}});
  const json menu = make("Menu", {{"items", {{file[0], "Submenu"}}}});
  // The File submenu sits in both menus, so one change must appear in every bar that shows it.
  const json app_menu = make("Menu", {{"items", {{file[0], "Submenu"}}}});

  EXPECT_EQ(menu_call("set_as_app_menu", {{"rid", app_menu[0]}}), ok(nullptr));
  // The application menu shows up in "other", a window that never had a window menu set.
  ASSERT_TRUE(window_record(app, "other")->menu_bar);
  EXPECT_EQ(menu_call("set_as_window_menu", {{"rid", menu[0]}, {"window", "main"}}), ok(nullptr));
  // Replacing a window menu answers with the previous menu's [rid, id]; the first call had none
  // and answered null.
  EXPECT_EQ(menu_call("set_as_window_menu", {{"rid", app_menu[0]}, {"window", "main"}}), ok({menu[0], menu[1]}));
  // Another page never learns this page's menus.
  const json theirs = make("Menu", json::object(), std::nullopt, "other");
  // The other page replaces main's menu and gets null rather than this page's menu.
  EXPECT_EQ(menu_call("set_as_window_menu", {{"rid", theirs[0]}, {"window", "main"}}, "other"), ok(nullptr));
  // For the same reason, this page learns nothing of the other page's menu it now replaces.
  EXPECT_EQ(menu_call("set_as_window_menu", {{"rid", menu[0]}, {"window", "main"}}), ok(nullptr));

  const auto& bar = *window_record(app, "main")->menu_bar;
  ASSERT_EQ(bar.entries.size(), 1u);
  EXPECT_EQ(bar.entries[0].text, "File");
  ASSERT_EQ(bar.entries[0].children.size(), 1u);
  // The bar is rebuilt after the change, so the new text reaches every window showing the item.
  EXPECT_EQ(menu_call("set_text", {{"rid", a[0]}, {"kind", "MenuItem"}, {"text", "Again"}}), ok(nullptr));
  EXPECT_EQ(window_record(app, "main")->menu_bar->entries[0].children[0].text, "Again");
  EXPECT_EQ(window_record(app, "other")->menu_bar->entries[0].children[0].text, "Again") << "the app menu too";
  EXPECT_EQ(menu_call("set_accelerator", {{"rid", a[0]}, {"kind", "MenuItem"}, {"accelerator", "Ctrl+Shift+F5"}}), ok(nullptr));
  // The accelerator text is parsed into modifier flags and a key name: Ctrl+Shift+F5 sets control
  // and shift, leaves alt clear, and the key is "F5".
  const auto& accelerator = window_record(app, "main")->menu_bar->entries[0].children[0].accelerator;
  ASSERT_TRUE(accelerator);
  EXPECT_TRUE(accelerator->control && accelerator->shift && !accelerator->alt);
  EXPECT_EQ(accelerator->key, "F5");

  // A window opened later gets the application menu.
  ASSERT_TRUE(shell::build_window(app, shell::window_builder("late", *url::parse(std::string(dashboard)))));
  ASSERT_TRUE(window_record(app, "late")->menu_bar);
  EXPECT_EQ(window_record(app, "late")->menu_bar->entries[0].text, "File");
}

TEST_F(MenuCommands, AChosenItemsIdReachesItsChannelAndThoseAboveIt) {
  // Channels 11 and 12 belong to the items, 13 to the submenu and 14 to the menu; "plain" has none
  // of its own.
  const json item = make("MenuItem", {{"id", "compose"}, {"text", "Compose"}}, 11);
  const json check = make("Check", {{"id", "mute"}, {"text", "Mute"}}, 12);
  const json plain = make("MenuItem", {{"id", "plain"}, {"text", "Plain"}});
  const json sub = make("Submenu", {{"text", "S"}, {"items", {{item[0], "MenuItem"}, {check[0], "Check"}}}}, 13);
  const json menu = make("Menu", {{"items", {{sub[0], "Submenu"}, {plain[0], "MenuItem"}}}}, 14);
  ASSERT_EQ(menu_call("set_as_window_menu", {{"rid", menu[0]}, {"window", "main"}}), ok(nullptr));

  // Entries: 0 S, 1 Compose, 2 Mute, 3 Plain.
  std::size_t from = scripts_so_far(app, "main");
  // Choosing Compose sends its id to its own channel, then to each enclosing node that has one,
  // innermost first: 11, then 13, then 14.
  shell::test_port::activate_menu_bar_entry(app, "main", 1);
  EXPECT_EQ(channel_messages(app, "main", from),
            (std::vector<ChannelMessage>{{11, "compose"}, {13, "compose"}, {14, "compose"}}));

  from = scripts_so_far(app, "main");
  // A check item that starts unchecked flips to checked when chosen, and its id still goes up
  // through 12, 13 and 14.
  shell::test_port::activate_menu_bar_entry(app, "main", 2);
  EXPECT_EQ(channel_messages(app, "main", from),
            (std::vector<ChannelMessage>{{12, "mute"}, {13, "mute"}, {14, "mute"}}));
  EXPECT_EQ(menu_call("is_checked", {{"rid", check[0]}, {"kind", "Check"}}), ok(true));
  EXPECT_TRUE(window_record(app, "main")->menu_bar->entries[0].children[1].checked) << "shown again, checked";

  from = scripts_so_far(app, "main");
  // Plain has no channel, so only the menu's channel 14 hears it; the submenu entry and index 99
  // send nothing.
  shell::test_port::activate_menu_bar_entry(app, "main", 3);
  shell::test_port::activate_menu_bar_entry(app, "main", 0);   // a submenu: nothing chosen
  shell::test_port::activate_menu_bar_entry(app, "main", 99);  // no such entry
  EXPECT_EQ(channel_messages(app, "main", from), (std::vector<ChannelMessage>{{14, "plain"}}));

  // A popup in the other window: the item's page hears it, at the pointer or
  // at a logical position scaled to physical pixels.
  const_cast<shell::test_port::WindowRecord*>(window_record(app, "other"))->scale_factor = 2.0;
  EXPECT_EQ(menu_call("popup", {{"rid", sub[0]}, {"kind", "Submenu"}, {"window", "other"}, {"at", nullptr}}), ok(nullptr));
  // Null for at means the popup opens at the pointer, so no position is recorded.
  EXPECT_FALSE(window_record(app, "other")->popups.back().at);
  EXPECT_EQ(menu_call("popup", {{"rid", sub[0]}, {"kind", "Submenu"}, {"window", "other"},
                                {"at", {{"type", "Logical"}, {"x", 10}, {"y", 20.5}}}}),
            ok(nullptr));
  const auto& at = window_record(app, "other")->popups.back().at;
  ASSERT_TRUE(at);
  // The logical point (10, 20.5) times the scale factor 2 gives physical (20, 41).
  EXPECT_EQ(std::pair(at->x, at->y), std::pair(20.0, 41.0));
  // The popup shows the submenu's two items, Compose and Mute.
  EXPECT_EQ(window_record(app, "other")->popups.back().menu.entries.size(), 2u);
  from = scripts_so_far(app, "main");
  // The popup is in "other", but the items belong to main's page, so main hears them. The submenu
  // is the top of the popup, so the menu's channel 14 is not told.
  shell::test_port::activate_popup_entry(app, "other", 0);
  EXPECT_EQ(channel_messages(app, "main", from), (std::vector<ChannelMessage>{{11, "compose"}, {13, "compose"}}));

  // A new document: the old page's channels hear nothing more.
  ASSERT_TRUE(shell::test_port::navigate(app, "main", *url::parse("https://www.example.test/next")));
  from = scripts_so_far(app, "main");
  // Choosing the same popup entry after navigation delivers to none of the old document's
  // channels.
  shell::test_port::activate_popup_entry(app, "other", 0);
  EXPECT_TRUE(channel_messages(app, "main", from).empty());
}

TEST_F(MenuCommands, PredefinedItemsActOnTheirWindowAndTellThePageNothing) {
  std::vector<json> items;
  // Ten predefined names, each made as its own item and listed as a [rid, "Predefined"] pair.
  for (const char* name : {"Copy", "Paste", "Redo", "Minimize", "Maximize", "Fullscreen", "About", "Hide",
                           "Services", "CloseWindow"})
    items.push_back({make("Predefined", {{"item", name}})[0], "Predefined"});
  const json menu = make("Menu", {{"items", items}}, 21);
  ASSERT_EQ(menu_call("set_as_window_menu", {{"rid", menu[0]}, {"window", "other"}}), ok(nullptr));
  const auto& bar = *window_record(app, "other")->menu_bar;
  // Services is left out, so the entries are Copy 0, Paste 1, Redo 2, Minimize 3, Maximize 4,
  // Fullscreen 5, About 6, Hide 7 and CloseWindow 8.
  ASSERT_EQ(bar.entries.size(), 9u) << "Services is not shown here";
  EXPECT_EQ(bar.entries[0].text, "Copy");
  // Redo carries the accelerator Ctrl+Shift+z.
  ASSERT_TRUE(bar.entries[2].accelerator);
  EXPECT_TRUE(bar.entries[2].accelerator->control && bar.entries[2].accelerator->shift);
  EXPECT_EQ(bar.entries[2].accelerator->key, "z");
  EXPECT_EQ(bar.entries[6].text, "About Menus Test");

  const std::size_t from = scripts_so_far(app, "main");
  // Clearing the journal first leaves in it only the actions of the seven activations below.
  shell::test_port::clear_journal(app);
  // Entries 0 to 6 run the edit actions, the window state changes and About on "other", the window
  // whose bar was chosen.
  for (std::size_t entry = 0; entry < 7; ++entry) shell::test_port::activate_menu_bar_entry(app, "other", entry);
  const auto* other = window_record(app, "other");
  EXPECT_TRUE(other->minimised);
  EXPECT_TRUE(other->maximized);
  EXPECT_TRUE(other->fullscreen);
  ASSERT_TRUE(other->about);
  EXPECT_EQ(other->about->name, "Menus Test");
  // The About record takes the application's name and version.
  EXPECT_EQ(other->about->version, "1.2.3");
  EXPECT_EQ(shell::test_port::journal(app),
            (std::vector<std::string>{"edit copy other", "edit paste other", "edit redo other", "minimize other",
                                      "toggle maximize other", "toggle fullscreen other", "about other"}));
  // Hide makes the window invisible.
  shell::test_port::activate_menu_bar_entry(app, "other", 7);
  EXPECT_FALSE(other->visible);
  // Close Window is a close request, which the window's handlers may prevent.
  const auto window = *shell::find_window(app, "other");
  shell::on_window_event(window, [](const shell::WindowEvent& event) {
    if (event.kind == shell::WindowEvent::Kind::close_requested) shell::prevent_close(event.close);
  });
  shell::test_port::activate_menu_bar_entry(app, "other", 8);
  EXPECT_FALSE(other->destroyed);
  // No predefined item reached channel 21 or any page channel, and none of them asked the program
  // to exit.
  EXPECT_TRUE(channel_messages(app, "main", from).empty());
  EXPECT_FALSE(shell::test_port::exit_request(app));
}

TEST_F(MenuCommands, QuitEndsTheProgramButAPageItemCalledQuitDoesNot) {
  const json page_quit = make("MenuItem", {{"id", "quit"}, {"text", "Quit?"}}, 31);
  const json quit = make("Predefined", {{"item", "Quit"}});
  const json menu = make("Menu", {{"items", {{page_quit[0], "MenuItem"}, {quit[0], "Predefined"}}}});
  ASSERT_EQ(menu_call("set_as_window_menu", {{"rid", menu[0]}, {"window", "main"}}), ok(nullptr));
  const std::size_t from = scripts_so_far(app, "main");
  // The page's item with id "quit" only reports to its channel 31.
  shell::test_port::activate_menu_bar_entry(app, "main", 0);
  EXPECT_FALSE(shell::test_port::exit_request(app));
  EXPECT_EQ(channel_messages(app, "main", from), (std::vector<ChannelMessage>{{31, "quit"}}));
  shell::test_port::activate_menu_bar_entry(app, "main", 1);
  // The predefined Quit records an exit request with value 0.
  EXPECT_EQ(shell::test_port::exit_request(app), 0);
}

}  // namespace
