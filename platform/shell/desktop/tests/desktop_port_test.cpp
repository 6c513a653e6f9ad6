// The desktop port's parts that need no display: the log-in start entry on
// disk, and a tray built where there is no session bus.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/shell/desktop/desktop_port.h"

namespace {

namespace fs = std::filesystem;

// Private XDG folders and no session bus, set before GLib first reads them.
const fs::path xdg_root = [] {
  fs::path root = fs::temp_directory_path() / ("sorbenta-desktop-port-" + std::to_string(getpid()));
  fs::create_directories(root);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sorbenta-no-bus", 1);
  return root;
}();
const struct RemoveXdgRoot {
  ~RemoveXdgRoot() {
    std::error_code ignored;
    fs::remove_all(xdg_root, ignored);
  }
} remove_xdg_root;

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const shell::AutostartEntry entry{.entry_name = "org.morvane.sorbenta.desktop",
                                  .display_name = "Sorbenta",
                                  .extra_arguments = {"--hidden", "a b"}};

TEST(DesktopAutostart, EnableWritesTheEntryDisableRemovesIt) {
  const fs::path path = xdg_root / "config" / "autostart" / "org.morvane.sorbenta.desktop";
  EXPECT_EQ(shell::desktop::autostart_enabled(nullptr, entry), false);
  ASSERT_TRUE(shell::desktop::set_autostart(nullptr, entry, true));
  EXPECT_EQ(shell::desktop::autostart_enabled(nullptr, entry), true);
  const std::string text = read_file(path);
  const std::string program = fs::read_symlink("/proc/self/exe").string();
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
  std::ofstream(xdg_root / "config" / "autostart") << "not a folder\n";
  EXPECT_FALSE(shell::desktop::set_autostart(nullptr, entry, true));
  fs::remove(xdg_root / "config" / "autostart");
}

TEST(DesktopTray, WithoutASessionBusTheTrayIsShownNowhere) {
  shell::TraySpec spec;
  spec.id = "sorbenta-tray";
  spec.tooltip = "Sorbenta";
  auto tray = shell::desktop::export_tray(nullptr, spec, shell::TraySignals{});
  ASSERT_TRUE(tray);
  EXPECT_EQ(*tray, nullptr) << "nothing to take off a bus at exit";
}

}  // namespace
