// The image and resources commands, and the rules every page resource
// follows: rids of the caller's own web view only, never reused, of the kind
// named; the memory limit of a web view; everything gone with the page's
// document or its window.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/image/image.h"
#include "platform/shell/tests/page_calls.h"

namespace {

using namespace page_calls;
using shell::test_port::window_record;

// Each test gets a fresh dashboard application, so rids, trays and memory limits never carry over
// between tests; SetUp stops the test at once if the setup hook failed.
class PageResources : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(built.setup); }
  // Posts image|new from window `label` with every byte set to `fill`; rgba needs 4 values per
  // pixel, so image(8, 8) sends 256 values. Returns the raw reply so callers can check refusals
  // too.
  json image(int width, int height, int fill = 7, std::string_view label = "main") {
    return call(app, "plugin:image|new",
                {{"rgba", std::vector<int>(std::size_t(width) * height * 4, fill)}, {"width", width}, {"height", height}},
                label);
  }
  shell::test_port::BuiltApp built = dashboard_app();
  // A reference into `built`, declared after it so `built` is constructed first.
  const shell::AppHandle& app = built.app;
};

TEST_F(PageResources, ImagesGiveBackTheirBytesAndSize) {
  // A 1 x 2 image takes 8 bytes, 4 per pixel; the rid that comes back must be an unsigned JSON
  // number.
  const json rgba = {255, 0, 0, 255, 0, 128, 0, 64};
  const json rid = value_of(call(app, "plugin:image|new", {{"rgba", rgba}, {"width", 1}, {"height", 2}}));
  ASSERT_TRUE(rid.is_number_unsigned());
  EXPECT_EQ(call(app, "plugin:image|rgba", {{"rid", rid}}), ok(rgba));
  EXPECT_EQ(call(app, "plugin:image|size", {{"rid", rid}}), ok({{"width", 1}, {"height", 2}}));
}

TEST_F(PageResources, BadImageArgumentsAreRefusedWithTheirReasons) {
  struct Case {
    const char* command;
    json args;
    std::string error;
  };
  // Arguments are checked in a fixed order: a missing width is reported before a missing rgba,
  // even when args is null. Sides must be integers in 1..16384, so 0, 16385, the string "1" and
  // 1.5 all give the same message. 4294967296 is 2^32, one past the 32-bit range, so it fails as
  // not a resource id, while 999999 passes that check and is then not found.
  const std::string side = " must be an integer from 1 to 16384";
  for (const Case& c : {
           Case{"new", {{"rgba", json::array()}, {"height", 1}}, "missing argument \"width\""},
           Case{"new", json(nullptr), "missing argument \"width\""},
           Case{"new", {{"rgba", json::array()}, {"width", 0}, {"height", 1}}, "argument \"width\"" + side},
           Case{"new", {{"rgba", json::array()}, {"width", 1}, {"height", 16385}}, "argument \"height\"" + side},
           Case{"new", {{"rgba", json::array()}, {"width", "1"}, {"height", 1}}, "argument \"width\"" + side},
           Case{"new", {{"rgba", json::array()}, {"width", 1.5}, {"height", 1}}, "argument \"width\"" + side},
           Case{"new", {{"width", 1}, {"height", 1}}, "missing argument \"rgba\""},
           Case{"new", {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}},
                "argument \"rgba\" must hold 4 bytes for 1 x 1 pixels, not 3"},
           Case{"new", {{"rgba", {1, 2, 3, 256}}, {"width", 1}, {"height", 1}},
                "argument \"rgba\" must hold integers from 0 to 255"},
           Case{"new", {{"rgba", {1, 2, 3, -1}}, {"width", 1}, {"height", 1}},
                "argument \"rgba\" must hold integers from 0 to 255"},
           Case{"new", {{"rgba", {1, 2, 3, "4"}}, {"width", 1}, {"height", 1}},
                "argument \"rgba\" must hold integers from 0 to 255"},
           Case{"new", {{"rgba", "AAAA"}, {"width", 1}, {"height", 1}}, "argument \"rgba\" must be an array of bytes"},
           Case{"from_bytes", json::object(), "missing argument \"bytes\""},
           Case{"from_bytes", {{"bytes", {137, 80, 1000}}}, "argument \"bytes\" must hold integers from 0 to 255"},
           Case{"from_bytes", {{"bytes", {137, 80, 78, 71}}}, "not an image this program can read"},
           Case{"from_path", json::object(), "missing argument \"path\""},
           Case{"from_path", {{"path", "icon.png"}}, "the image path \"icon.png\" is not absolute"},
           Case{"from_path", {{"path", "/no/such/icon.png"}},
                "\"/no/such/icon.png\" can't be opened: No such file or directory"},
           Case{"from_path", {{"path", std::string("/tmp/a\0b", 8)}}, "an image path can't hold NUL"},
           Case{"rgba", json::object(), "missing argument \"rid\""},
           Case{"rgba", {{"rid", -1}}, "argument \"rid\" must be a resource id"},
           Case{"size", {{"rid", 4294967296}}, "argument \"rid\" must be a resource id"},
           Case{"size", {{"rid", 999999}}, "no resource 999999 in this web view"},
       }) {
    EXPECT_EQ(call(app, std::string("plugin:image|") + c.command, c.args), error(c.error))
        << c.command << " " << c.args.dump();
  }
}

TEST_F(PageResources, ImageFilesAreDecodedFromTheirBytesOrTheirPath) {
  // Four pixels of 2 x 2 with differing alpha values; decoding the PNG must give back the same 16
  // bytes exactly.
  const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 255};
  const auto png = image::encode_png(pixels, 2, 2);
  ASSERT_TRUE(png);
  const json from_bytes = value_of(call(app, "plugin:image|from_bytes", {{"bytes", *png}}));
  EXPECT_EQ(call(app, "plugin:image|rgba", {{"rid", from_bytes}}), ok(pixels));
  EXPECT_EQ(call(app, "plugin:image|size", {{"rid", from_bytes}}), ok({{"width", 2}, {"height", 2}}));

  // The process id in the name keeps concurrent runs apart; the file is removed once it has been
  // read.
  const auto file = std::filesystem::temp_directory_path() / ("sorbenta-icon-" + std::to_string(::getpid()) + ".png");
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
  const json from_path = value_of(call(app, "plugin:image|from_path", {{"path", file.string()}}));
  EXPECT_EQ(call(app, "plugin:image|rgba", {{"rid", from_path}}), ok(pixels));
  std::filesystem::remove(file);

  // A picture whose pixels would pass the page's limit is refused before it is made.
  shell::test_port::set_page_memory_limit(app, 40);
  // Both images above are still open, holding 16 + 16 = 32 bytes, so a third 16-byte picture would
  // make 48, which passes 40. At 15 the picture alone passes the limit, so the picture-size
  // message is given instead.
  EXPECT_EQ(call(app, "plugin:image|from_bytes", {{"bytes", *png}}),
            error("the page's images, menus and trays would hold more than 40 bytes"));
  shell::test_port::set_page_memory_limit(app, 15);
  EXPECT_EQ(call(app, "plugin:image|from_bytes", {{"bytes", *png}}),
            error("the picture is too large: its pixels would take more than 15 bytes"));
}

TEST_F(PageResources, FromPathReadsRegularFilesOnlyAndNeverQuotesThem) {
  const auto folder = std::filesystem::temp_directory_path() / ("sorbenta-images-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string text = (folder / "notes.txt").string();
  std::ofstream(text) << "secret diary contents";
  const std::string fifo = (folder / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  // A text file is refused as unreadable, and the reply names the path but carries none of the
  // file's content.
  const json refused = call(app, "plugin:image|from_path", {{"path", text}});
  EXPECT_EQ(refused, error("\"" + text + "\": not an image this program can read"));
  EXPECT_EQ(refused.dump().find("secret"), std::string::npos);
  // A FIFO with no writer would block a reader: refused at once.
  EXPECT_EQ(call(app, "plugin:image|from_path", {{"path", fifo}}), error("\"" + fifo + "\" is not a regular file"));
  // A directory gets the same refusal as the FIFO.
  EXPECT_EQ(call(app, "plugin:image|from_path", {{"path", folder.string()}}),
            error("\"" + folder.string() + "\" is not a regular file"));
  std::filesystem::remove_all(folder);
}

TEST_F(PageResources, RidsBelongToTheirWebViewAreNeverReusedAndNameTheirKind) {
  const json first = value_of(image(1, 1));
  // An image made by main's page is invisible to "other", whether it looks it up or tries to close
  // it.
  EXPECT_EQ(call(app, "plugin:image|size", {{"rid", first}}, "other"),
            error("no resource " + first.dump() + " in this web view"));
  EXPECT_EQ(call(app, "plugin:resources|close", {{"rid", first}}, "other"),
            error("no resource " + first.dump() + " in this web view"));
  // The kind named in the call is compared with the resource's actual kind, and both appear in the
  // error.
  EXPECT_EQ(call(app, "plugin:menu|text", {{"rid", first}, {"kind", "MenuItem"}}),
            error("resource " + first.dump() + " is an Image, not a MenuItem"));
  // menu|new replies with an array whose first element is the rid.
  const json item = value_of(call(app, "plugin:menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "A"}}}}));
  EXPECT_EQ(call(app, "plugin:menu|is_checked", {{"rid", item[0]}, {"kind", "Check"}}),
            error("resource " + item[0].dump() + " is a MenuItem, not a Check"));
  EXPECT_EQ(call(app, "plugin:image|size", {{"rid", item[0]}}),
            error("resource " + item[0].dump() + " is a MenuItem, not an Image"));
  // An unknown kind name is refused by name before any kind comparison.
  EXPECT_EQ(call(app, "plugin:menu|text", {{"rid", item[0]}, {"kind", "Gadget"}}), error("unknown menu kind \"Gadget\""));

  // After a close both a lookup and a second close report the rid missing.
  EXPECT_EQ(call(app, "plugin:resources|close", {{"rid", first}}), ok(nullptr));
  EXPECT_EQ(call(app, "plugin:image|size", {{"rid", first}}), error("no resource " + first.dump() + " in this web view"));
  EXPECT_EQ(call(app, "plugin:resources|close", {{"rid", first}}),
            error("no resource " + first.dump() + " in this web view"));
  // Rids count across the application: the other web view's next one is new too.
  const json second = value_of(image(1, 1, 0, "other"));
  const json third = value_of(image(1, 1));
  EXPECT_GT(second.get<std::uint32_t>(), item[0].get<std::uint32_t>());
  EXPECT_GT(third.get<std::uint32_t>(), second.get<std::uint32_t>());
}

TEST_F(PageResources, TheMemoryLimitRefusesWhatWouldPassItAndCloseGivesBack) {
  // With a 1024-byte budget, a and b take 256 each and c takes 8 x 12 x 4 = 384, so 896 are held.
  // Another 256 would make 1152 and is refused. The menu item is refused too, so it costs more
  // than the 128 bytes left.
  shell::test_port::set_page_memory_limit(app, 1024);
  const std::string over = "the page's images, menus and trays would hold more than 1024 bytes";
  const json a = value_of(image(8, 8));  // 256 bytes each
  const json b = value_of(image(8, 8));
  const json c = value_of(image(8, 12));  // 384
  EXPECT_EQ(image(8, 8), error(over));
  EXPECT_EQ(call(app, "plugin:menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "A"}}}}), error(over));
  // Another web view has a budget of its own.
  EXPECT_TRUE(value_of(image(8, 8, 0, "other")).is_number());
  // Closing a returns its 256 bytes: 640 are held, so a new 8 x 8 image fits, bringing the total
  // back to 896.
  EXPECT_EQ(call(app, "plugin:resources|close", {{"rid", a}}), ok(nullptr));
  EXPECT_TRUE(value_of(image(8, 8)).is_number());
  // A text that would pass the limit leaves the item as it was.
  EXPECT_EQ(call(app, "plugin:resources|close", {{"rid", c}}), ok(nullptr));
  // With c closed, only b and the new image remain (512 bytes), so the item fits. The
  // 500-character text is refused with the same message, so a text counts toward the budget, and
  // the refused setter leaves the item unchanged.
  const json item = value_of(call(app, "plugin:menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "A"}}}}));
  EXPECT_EQ(call(app, "plugin:menu|set_text", {{"rid", item[0]}, {"kind", "MenuItem"}, {"text", std::string(500, 'x')}}),
            error(over));
  EXPECT_EQ(call(app, "plugin:menu|text", {{"rid", item[0]}, {"kind", "MenuItem"}}), ok("A"));
  (void)b;
}

TEST_F(PageResources, ANewDocumentOrTheWindowGoingTakesEverythingAlong) {
  // Resources belong to the page that made them, not to the window they appear on. Main's page
  // makes an icon, item, menu and tray and puts its menu on "other"; other's page puts a bar on
  // main and makes a tray.
  const json icon = value_of(image(2, 2));
  const json item = value_of(call(app, "plugin:menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "A"}}}}));
  const json menu = value_of(call(app, "plugin:menu|new", {{"kind", "Menu"}, {"options", {{"items", {{item[0], "MenuItem"}}}}}}));
  ASSERT_EQ(call(app, "plugin:menu|set_as_window_menu", {{"rid", menu[0]}, {"window", "other"}}), ok(nullptr));
  const json tray = value_of(call(app, "plugin:tray|new", {{"options", {{"icon", icon}, {"menu", {menu[0], "Menu"}}}}}));
  // The other page's bar on main, and its tray.
  const json other_menu = value_of(call(app, "plugin:menu|new", {{"kind", "Menu"}}, "other"));
  ASSERT_EQ(call(app, "plugin:menu|set_as_window_menu", {{"rid", other_menu[0]}, {"window", "main"}}, "other"), ok(nullptr));
  // tray|new replies with two elements, the rid and the tray's id.
  ASSERT_EQ(value_of(call(app, "plugin:tray|new", json::object(), "other")).size(), 2u);
  // A reference into the port's tray list, read again after navigation and close; index 0 is the
  // application's tray and the rest follow in creation order.
  const auto& trays = shell::test_port::trays(app);
  ASSERT_EQ(trays.size(), 3u);  // the application's, main's page's, other's page's
  ASSERT_TRUE(window_record(app, "other")->menu_bar);

  // Navigating main discards everything its page made: each rid is gone, its tray is withdrawn and
  // the bar it put on "other" is removed, while other's page's bar on main and its tray stay.
  ASSERT_TRUE(shell::test_port::navigate(app, "main", *url::parse("https://www.example.test/next")));
  for (const json& rid : {icon, item[0], menu[0], tray[0]})
    EXPECT_EQ(call(app, "plugin:resources|close", {{"rid", rid}}), error("no resource " + rid.dump() + " in this web view"));
  EXPECT_TRUE(trays[1].withdrawn);
  EXPECT_FALSE(trays[2].withdrawn);
  EXPECT_FALSE(window_record(app, "other")->menu_bar);
  EXPECT_TRUE(window_record(app, "main")->menu_bar);  // other's page set it

  // Closing "other" does the same for its page; the application's tray, owned by no page, is
  // untouched.
  ASSERT_TRUE(shell::test_port::request_close(app, "other"));
  EXPECT_TRUE(trays[2].withdrawn);
  EXPECT_FALSE(window_record(app, "main")->menu_bar);
  EXPECT_FALSE(trays[0].withdrawn);  // the application's own stays
}

}  // namespace
