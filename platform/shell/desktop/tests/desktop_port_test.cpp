// The desktop port's parts that need no display: the log-in start entry on
// disk, image decoding, the tray's records as status-notifier settings, and
// a tray built where there is no session bus.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/image/image.h"
#include "platform/shell/desktop/desktop_port.h"
#include "platform/shell/desktop/tray_settings.h"

namespace {

namespace fs = std::filesystem;

// Private XDG folders and no session bus, set before GLib first reads them.
const fs::path xdg_root = [] {
  // The process id in the folder name keeps parallel runs of the test binary apart.
  fs::path root = fs::temp_directory_path() / ("sorbenta-desktop-port-" + std::to_string(getpid()));
  fs::create_directories(root);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  // The address names a socket path that doesn't exist, so any attempt to reach the session bus
  // fails.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sorbenta-no-bus", 1);
  return root;
}();
// This object is defined after xdg_root in the same file, so it is destroyed first at exit, while
// the path is still valid; errors are ignored.
const struct RemoveXdgRoot {
  ~RemoveXdgRoot() {
    std::error_code ignored;
    fs::remove_all(xdg_root, ignored);
  }
} remove_xdg_root;

// A missing file yields an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The argument "a b" checks that arguments holding spaces are quoted in the Exec line.
const shell::AutostartEntry entry{.entry_name = "org.morvane.sorbenta.desktop",
                                  .display_name = "Sorbenta",
                                  .extra_arguments = {"--hidden", "a b"}};

// The calls pass nullptr as the port pointer; autostart needs no window or loop state.
TEST(DesktopAutostart, EnableWritesTheEntryDisableRemovesIt) {
  const fs::path path = xdg_root / "config" / "autostart" / "org.morvane.sorbenta.desktop";
  EXPECT_EQ(shell::desktop::autostart_enabled(nullptr, entry), false);
  ASSERT_TRUE(shell::desktop::set_autostart(nullptr, entry, true));
  EXPECT_EQ(shell::desktop::autostart_enabled(nullptr, entry), true);
  const std::string text = read_file(path);
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  // Each argument is double-quoted, beginning with the executable's resolved path.
  EXPECT_NE(text.find("Exec=\"" + program + "\" \"--hidden\" \"a b\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Name=Sorbenta\n"), std::string::npos) << text;
  ASSERT_TRUE(shell::desktop::set_autostart(nullptr, entry, true));  // again: still one entry, still enabled
  EXPECT_EQ(shell::desktop::autostart_enabled(nullptr, entry), true);

  ASSERT_TRUE(shell::desktop::set_autostart(nullptr, entry, false));
  EXPECT_EQ(shell::desktop::autostart_enabled(nullptr, entry), false);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(shell::desktop::set_autostart(nullptr, entry, false));  // already off
}

TEST(DesktopAutostart, AnUnwritableFolderIsAnError) {
  // A file where the autostart folder should be stops root as well.
  fs::remove_all(xdg_root / "config" / "autostart");
  fs::create_directories(xdg_root / "config");
  // A regular file named autostart makes creating the folder fail.
  std::ofstream(xdg_root / "config" / "autostart") << "not a folder\n";
  EXPECT_FALSE(shell::desktop::set_autostart(nullptr, entry, true));
  // Removed so that later tests start with no such file.
  fs::remove(xdg_root / "config" / "autostart");
}

TEST(DesktopTray, WithoutASessionBusTheTrayIsShownNowhere) {
  shell::TraySpec spec;
  spec.id = "sorbenta-tray";
  spec.tooltip = "Sorbenta";
  // The tray is built with no signal handlers; the test checks only the outcome of an unreachable
  // bus.
  auto tray = shell::desktop::export_tray(nullptr, spec, shell::TraySignals{});
  ASSERT_TRUE(tray);
  // The export succeeds without a bus, but the tray handle is null.
  EXPECT_EQ(*tray, nullptr) << "nothing to take off a bus at exit";
}

// Only kind and text are set; every other field keeps its default.
shell::MenuEntrySpec entry_spec(shell::MenuEntryKind kind, std::string text) {
  shell::MenuEntrySpec spec;
  spec.kind = kind;
  spec.text = std::move(text);
  return spec;
}

TEST(DesktopTraySettings, TheMenuTreeKeepsKindsMarksAndShortcuts) {
  using shell::MenuEntryKind;
  shell::TraySpec spec;
  spec.id = "page-tray-1";
  spec.title = "Unread";
  spec.tooltip = "3 unread";
  spec.visible = false;
  spec.menu_on_left_click = false;
  auto open = entry_spec(MenuEntryKind::item, "Open");
  // All four modifiers are set; the settings must list them as Control, Shift, Alt, Super, then
  // the key.
  open.accelerator = shell::Accelerator{.control = true, .shift = true, .alt = true, .super = true, .key = "n"};
  auto muted = entry_spec(MenuEntryKind::check, "Muted");
  muted.checked = true;
  muted.enabled = false;
  auto keyless = entry_spec(MenuEntryKind::item, "Keyless");
  // A modifier with an empty key: the whole shortcut is dropped, as checked for menu[4].
  keyless.accelerator = shell::Accelerator{.control = true, .key = ""};
  auto more = entry_spec(MenuEntryKind::submenu, "More");
  auto deep = entry_spec(MenuEntryKind::item, "Deep");
  // A 1x1 image of four bytes; it is checked later by decoding the PNG that the settings carry.
  deep.icon = shell::Image{std::vector<std::uint8_t>{10, 20, 30, 40}, 1, 1};
  deep.accelerator = shell::Accelerator{.alt = true, .key = "F5"};
  more.children = {deep};
  // The five entries map to menu[0] through menu[4] below, with the separator at index 1 and the
  // submenu at index 3.
  spec.menu.entries = {open, entry_spec(MenuEntryKind::separator, ""), muted, more, keyless};

  const status_notifier::ItemSettings settings = shell::desktop::tray_item_settings(spec);
  EXPECT_EQ(settings.id, "page-tray-1");
  EXPECT_EQ(settings.title, "Unread");
  EXPECT_EQ(settings.tooltip, "3 unread");
  EXPECT_FALSE(settings.visible);
  // menu_on_left_click false becomes item_is_menu false.
  EXPECT_FALSE(settings.item_is_menu);
  EXPECT_FALSE(settings.icon);
  ASSERT_EQ(settings.menu.size(), 5u);
  using status_notifier::EntryKind;
  EXPECT_EQ(settings.menu[0].kind, EntryKind::standard);
  EXPECT_EQ(settings.menu[0].shortcut, (std::vector<std::string>{"Control", "Shift", "Alt", "Super", "n"}));
  EXPECT_EQ(settings.menu[1].kind, EntryKind::separator);
  EXPECT_EQ(settings.menu[2].kind, EntryKind::check);
  EXPECT_TRUE(settings.menu[2].checked);
  EXPECT_FALSE(settings.menu[2].enabled);
  EXPECT_EQ(settings.menu[3].kind, EntryKind::submenu);
  EXPECT_EQ(settings.menu[3].label, "More");
  ASSERT_EQ(settings.menu[3].children.size(), 1u);
  EXPECT_EQ(settings.menu[3].children[0].label, "Deep");
  EXPECT_EQ(settings.menu[3].children[0].shortcut, (std::vector<std::string>{"Alt", "F5"}));
  // The decode limit is 1 << 20, that is 1048576.
  const auto picture = image::decode(settings.menu[3].children[0].icon_png, 1 << 20);
  ASSERT_TRUE(picture) << "the entry's picture is not a PNG file";
  EXPECT_EQ(picture->rgba, (std::vector<std::uint8_t>{10, 20, 30, 40}));
  EXPECT_TRUE(settings.menu[0].icon_png.empty());
  EXPECT_TRUE(settings.menu[4].shortcut.empty()) << "a shortcut needs a key";
}

TEST(DesktopImages, PngBytesDecodeToTheSameRgbaAndOtherBytesAreAnErrorThatQuotesNone) {
  // A 3x2 image: 6 pixels of 4 bytes each, 24 bytes in all.
  const std::vector<std::uint8_t> pixels{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                                         9, 8, 7, 6, 1, 2, 3, 4, 250, 251, 252, 253};
  const auto png = image::encode_png(pixels, 3, 2);
  ASSERT_TRUE(png);
  const auto decoded = shell::desktop::decode_image(nullptr, *png, 1 << 20);
  ASSERT_TRUE(decoded) << decoded.error().message;
  EXPECT_EQ(decoded->width, 3u);
  EXPECT_EQ(decoded->height, 2u);
  const auto rgba = shell::rgba(*decoded);
  EXPECT_EQ(std::vector<std::uint8_t>(rgba.begin(), rgba.end()), pixels);

  // The limit is 23, one byte short of the image's 24 RGBA bytes, so the call must fail.
  EXPECT_FALSE(shell::desktop::decode_image(nullptr, *png, pixels.size() - 1)) << "over the limit";
  const std::string secret = "password=hunter2\n";
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(secret.data()), secret.size());
  // Bytes that are no image must fail, and the error message must not quote any of them.
  const auto text = shell::desktop::decode_image(nullptr, bytes, 1 << 20);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().message.find("hunter2"), std::string::npos) << text.error().message;
}

TEST(DesktopTraySettings, TheIconBecomesArgbAndABrokenOneIsLeftOut) {
  shell::TraySpec spec;
  // A 2x1 image in 8 bytes; each pixel's fourth byte moves to the front, so 1,2,3,4 becomes
  // 4,1,2,3.
  spec.icon = shell::Image{std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}, 2, 1};
  const auto settings = shell::desktop::tray_item_settings(spec);
  ASSERT_TRUE(settings.icon);
  EXPECT_EQ(settings.icon->width, 2);
  EXPECT_EQ(settings.icon->argb, (std::vector<std::uint8_t>{4, 1, 2, 3, 8, 5, 6, 7}));
  // Three bytes where 2x1 needs eight: the icon is left out rather than the settings failing.
  spec.icon = shell::Image{std::vector<std::uint8_t>{1, 2, 3}, 2, 1};
  EXPECT_FALSE(shell::desktop::tray_item_settings(spec).icon);
}

TEST(DesktopTraySettings, ClicksAreToldAsTheButtonsTheyStandFor) {
  // An empty callback gives an empty handler.
  EXPECT_FALSE(shell::desktop::tray_click_handler({})) << "no handler: the item has none";
  std::vector<shell::TrayClick> told;
  const auto handler = shell::desktop::tray_click_handler([&](shell::TrayClick click) { told.push_back(click); });
  // The mapping is primary to left, secondary to middle and context to right; coordinates pass
  // through unchanged, negative ones included.
  handler(status_notifier::Click::primary, 10, 20);
  handler(status_notifier::Click::secondary, -5, 0);
  handler(status_notifier::Click::context, 1920, 1080);
  ASSERT_EQ(told.size(), 3u);
  using Button = shell::TrayClick::Button;
  EXPECT_EQ(told[0].button, Button::left);
  EXPECT_EQ(told[1].button, Button::middle);
  EXPECT_EQ(told[2].button, Button::right);
  EXPECT_EQ(told[0].x, 10);
  EXPECT_EQ(told[0].y, 20);
  EXPECT_EQ(told[1].x, -5);
  EXPECT_EQ(told[2].y, 1080);
}

}  // namespace
