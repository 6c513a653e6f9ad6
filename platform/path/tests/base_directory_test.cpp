/*
 * Tests resolve_directory and base_directory_from_number against the fake environment, where home
 * is /home/u, the XDG variables point under /x and the identifier is org.morvane.sorbenta. Each
 * test builds its own environment and sometimes puts a user-dirs.dirs into FakeFiles at the path
 * that resolution reads. It then clears or spoils one field to check which folders fail and which
 * do not. The tests cover the number mapping, fallbacks for unusable variables, folders the system
 * lacks, and keeping the relative part inside its folder.
 */
#include "platform/path/base_directory.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/path/tests/fake_environment.h"

namespace {

using path::BaseDirectory;
using path::testing::FakeFiles;
using path::testing::fake_environment;

// The file sets one quoted value per key with $HOME standing for the home folder, plus a comment
// line that must be skipped. The public folder lies outside home, to show that an absolute value
// is taken as it stands.
constexpr const char* all_user_dirs =
    "# This file is written by xdg-user-dirs-update\n"
    "XDG_DESKTOP_DIR=\"$HOME/Desk\"\n"
    "XDG_DOWNLOAD_DIR=\"$HOME/Down\"\n"
    "XDG_TEMPLATES_DIR=\"$HOME/Tpl\"\n"
    "XDG_PUBLICSHARE_DIR=\"/srv/public\"\n"
    "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
    "XDG_MUSIC_DIR=\"$HOME/Music\"\n"
    "XDG_PICTURES_DIR=\"$HOME/Pics\"\n"
    "XDG_VIDEOS_DIR=\"$HOME/Vids\"\n";

// Pairs a page number with its enum value and the folder expected for it, so the mapping and the
// resolution are checked in one loop.
struct Expected {
  int number;
  BaseDirectory directory;
  const char* folder;
};

TEST(BaseDirectory, EveryFolderFromAFullEnvironment) {
  auto files = std::make_shared<FakeFiles>();
  files->contents["/x/config/user-dirs.dirs"] = all_user_dirs;
  const path::Environment environment = fake_environment(files);
  // Some numbers share a folder: Data and LocalData both give /x/data, Executable and Resource
  // both give the executable's folder. AppLog and Font are built under the data folder.
  const Expected cases[] = {
      {1, BaseDirectory::Audio, "/home/u/Music"},
      {2, BaseDirectory::Cache, "/x/cache"},
      {3, BaseDirectory::Config, "/x/config"},
      {4, BaseDirectory::Data, "/x/data"},
      {5, BaseDirectory::LocalData, "/x/data"},
      {6, BaseDirectory::Document, "/home/u/Docs"},
      {7, BaseDirectory::Download, "/home/u/Down"},
      {8, BaseDirectory::Picture, "/home/u/Pics"},
      {9, BaseDirectory::Public, "/srv/public"},
      {10, BaseDirectory::Video, "/home/u/Vids"},
      {11, BaseDirectory::Resource, "/opt/sorbenta/bin"},
      {12, BaseDirectory::Temp, "/x/tmp"},
      {13, BaseDirectory::AppConfig, "/x/config/org.morvane.sorbenta"},
      {14, BaseDirectory::AppData, "/x/data/org.morvane.sorbenta"},
      {15, BaseDirectory::AppLocalData, "/x/data/org.morvane.sorbenta"},
      {16, BaseDirectory::AppCache, "/x/cache/org.morvane.sorbenta"},
      {17, BaseDirectory::AppLog, "/x/data/org.morvane.sorbenta/logs"},
      {18, BaseDirectory::Desktop, "/home/u/Desk"},
      {19, BaseDirectory::Executable, "/opt/sorbenta/bin"},
      {20, BaseDirectory::Font, "/x/data/fonts"},
      {21, BaseDirectory::Home, "/home/u"},
      {22, BaseDirectory::Runtime, "/run/user/1000"},
      {23, BaseDirectory::Template, "/home/u/Tpl"},
  };
  for (const Expected& c : cases) {
    EXPECT_EQ(path::base_directory_from_number(c.number), c.directory) << c.number;
    const auto folder = path::resolve_directory(environment, c.directory, "");
    ASSERT_TRUE(folder.has_value()) << c.number << ": " << folder.error();
    EXPECT_EQ(*folder, c.folder) << c.number;
  }
  // 0 and 24 lie just outside 1..23, and 1 << 40 checks that a value too wide for an int is
  // refused rather than cut down.
  for (const long long outside : {0LL, 24LL, -1LL, 1LL << 40}) {
    EXPECT_EQ(path::base_directory_from_number(outside), std::nullopt) << outside;
  }
}

TEST(BaseDirectory, XdgVariablesCountOnlyWhenAbsolute) {
  // None of these values is absolute, so each XDG variable falls back to its default under /home/u
  // and TMPDIR falls back to /tmp.
  for (const char* unusable : {"", "relative/dir", "./x", "~/x"}) {
    auto files = std::make_shared<FakeFiles>();
    files->contents["/home/u/.config/user-dirs.dirs"] = "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n";
    path::Environment environment = fake_environment(files);
    environment.xdg_config_home = unusable;
    environment.xdg_data_home = unusable;
    environment.xdg_cache_home = unusable;
    environment.xdg_runtime_dir = unusable;
    environment.tmpdir = unusable;
    const auto folder = [&](BaseDirectory d) { return path::resolve_directory(environment, d, ""); };
    EXPECT_EQ(folder(BaseDirectory::Config), "/home/u/.config") << unusable;
    EXPECT_EQ(folder(BaseDirectory::Data), "/home/u/.local/share") << unusable;
    EXPECT_EQ(folder(BaseDirectory::Cache), "/home/u/.cache") << unusable;
    EXPECT_EQ(folder(BaseDirectory::AppLog), "/home/u/.local/share/org.morvane.sorbenta/logs");
    EXPECT_EQ(folder(BaseDirectory::Font), "/home/u/.local/share/fonts");
    EXPECT_EQ(folder(BaseDirectory::Temp), "/tmp") << unusable;
    // The music folder is found only because user-dirs.dirs is read from the fallback
    // /home/u/.config, since the config variable was unusable.
    EXPECT_EQ(folder(BaseDirectory::Audio), "/home/u/Tunes") << "user-dirs.dirs from ~/.config";
    // Runtime has no fallback: with an unusable XDG_RUNTIME_DIR it fails.
    EXPECT_FALSE(folder(BaseDirectory::Runtime).has_value()) << unusable;
  }
  path::Environment unset = fake_environment();
  unset.xdg_config_home.reset();
  unset.xdg_runtime_dir.reset();
  unset.tmpdir.reset();
  EXPECT_EQ(path::resolve_directory(unset, BaseDirectory::AppConfig, ""),
            "/home/u/.config/org.morvane.sorbenta");
  EXPECT_EQ(path::resolve_directory(unset, BaseDirectory::Temp, ""), "/tmp");
  const auto runtime = path::resolve_directory(unset, BaseDirectory::Runtime, "");
  ASSERT_FALSE(runtime.has_value());
  // When XDG_RUNTIME_DIR is unset, the error message names it.
  EXPECT_NE(runtime.error().find("XDG_RUNTIME_DIR"), std::string::npos);
}

TEST(BaseDirectory, FoldersTheSystemDoesNotHaveAreErrorsNamingThem) {
  // No user-dirs.dirs at all: only the desktop has a default.
  const path::Environment environment = fake_environment();
  EXPECT_EQ(path::resolve_directory(environment, BaseDirectory::Desktop, ""), "/home/u/Desktop");
  const std::pair<BaseDirectory, const char*> unset[] = {
      {BaseDirectory::Audio, "music"},       {BaseDirectory::Document, "documents"},
      {BaseDirectory::Download, "downloads"}, {BaseDirectory::Picture, "pictures"},
      {BaseDirectory::Public, "public"},      {BaseDirectory::Video, "videos"},
      {BaseDirectory::Template, "templates"},
  };
  for (const auto& [directory, name] : unset) {
    // A relative part is passed so that the error is seen to come from the missing folder and not
    // from "a.txt".
    const auto folder = path::resolve_directory(environment, directory, "a.txt");
    ASSERT_FALSE(folder.has_value()) << name;
    EXPECT_NE(folder.error().find(name), std::string::npos) << folder.error();
  }

  // A folder pointed at the home folder is switched off; the desktop may be home.
  auto files = std::make_shared<FakeFiles>();
  // "$HOME/" and "/home/u" both point at the home folder itself, so music and videos count as
  // switched off. The desktop set to "$HOME" is still accepted.
  files->contents["/x/config/user-dirs.dirs"] =
      "XDG_MUSIC_DIR=\"$HOME/\"\nXDG_DESKTOP_DIR=\"$HOME\"\nXDG_VIDEOS_DIR=\"/home/u\"\n";
  const path::Environment switched_off = fake_environment(files);
  EXPECT_FALSE(path::resolve_directory(switched_off, BaseDirectory::Audio, "").has_value());
  EXPECT_FALSE(path::resolve_directory(switched_off, BaseDirectory::Video, "").has_value());
  EXPECT_EQ(path::resolve_directory(switched_off, BaseDirectory::Desktop, ""), "/home/u");

  // Without a usable home, what derives from it fails; the rest does not.
  for (const char* home : {"", "relative"}) {
    path::Environment homeless = fake_environment();
    homeless.home = home;
    homeless.xdg_config_home.reset();
    EXPECT_FALSE(path::resolve_directory(homeless, BaseDirectory::Home, "").has_value());
    EXPECT_FALSE(path::resolve_directory(homeless, BaseDirectory::AppConfig, "").has_value());
    EXPECT_FALSE(path::resolve_directory(homeless, BaseDirectory::Desktop, "").has_value());
    // AppData needs only XDG_DATA_HOME, which stays "/x/data", so it still resolves without a
    // home.
    EXPECT_EQ(path::resolve_directory(homeless, BaseDirectory::AppData, ""),
              "/x/data/org.morvane.sorbenta");
  }

  path::Environment no_executable = fake_environment();
  no_executable.executable_path.clear();
  no_executable.resource_directory.clear();
  EXPECT_FALSE(path::resolve_directory(no_executable, BaseDirectory::Executable, "").has_value());
  EXPECT_FALSE(path::resolve_directory(no_executable, BaseDirectory::Resource, "").has_value());

  // Each identifier is empty, a dot segment, contains a "/" or is absolute. None names a single
  // folder under the cache folder, and every one is refused.
  for (const char* identifier : {"", ".", "..", "a/b", "/abs"}) {
    path::Environment environment_with_bad_id = fake_environment();
    environment_with_bad_id.identifier = identifier;
    EXPECT_FALSE(path::resolve_directory(environment_with_bad_id, BaseDirectory::AppCache, "")
                     .has_value())
        << identifier;
  }
}

struct RelativeCase {
  const char* relative;
  const char* result;  // nullptr: an error
};

TEST(BaseDirectory, TheRelativePartStaysInsideTheFolder) {
  const path::Environment environment = fake_environment();
  // Accepted parts normalise to the folder itself or to something under it. Refused ones climb
  // above it ("a/../.." ends one level up) or are absolute ("/etc/passwd", "//etc").
  const RelativeCase cases[] = {
      {"", "/x/data/org.morvane.sorbenta"},
      {".", "/x/data/org.morvane.sorbenta"},
      {"a/", "/x/data/org.morvane.sorbenta/a"},
      {"db/store.sqlite", "/x/data/org.morvane.sorbenta/db/store.sqlite"},
      {"a/../b", "/x/data/org.morvane.sorbenta/b"},
      {"a/./b//c", "/x/data/org.morvane.sorbenta/a/b/c"},
      {"a/..", "/x/data/org.morvane.sorbenta"},
      {"..", nullptr},
      {"../", nullptr},
      {"../other.app/secrets", nullptr},
      {"a/../../b", nullptr},
      {"a/../..", nullptr},
      {"/etc/passwd", nullptr},
      {"//etc", nullptr},
  };
  for (const RelativeCase& c : cases) {
    const auto folder = path::resolve_directory(environment, BaseDirectory::AppData, c.relative);
    if (c.result == nullptr) {
      EXPECT_FALSE(folder.has_value()) << c.relative << " gave " << folder.value_or("");
    } else {
      EXPECT_EQ(folder, c.result) << c.relative;
    }
  }
  // The length 10 keeps the embedded NUL in the string, so the check sees the whole text and not
  // just "a".
  const std::string with_nul("a\0/../../b", 10);
  EXPECT_FALSE(path::resolve_directory(environment, BaseDirectory::AppData, with_nul).has_value());
  // Errors come before the relative part is looked at.
  path::Environment no_runtime = fake_environment();
  no_runtime.xdg_runtime_dir.reset();
  // The harmless part "x" still gives an error, because the missing runtime folder is reported
  // first.
  EXPECT_FALSE(path::resolve_directory(no_runtime, BaseDirectory::Runtime, "x").has_value());
}

}  // namespace
