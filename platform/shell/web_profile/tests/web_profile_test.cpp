// The web profile's folders: named from the identifier under the XDG base
// directories, and made private and writable.

#include "platform/shell/web_profile/web_profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Tests how the web profile's folders are named from an environment and how a folder is made
// private. `environment` builds a path::Environment with a fixed identifier. The table test checks
// XDG values, the fallback below home, and an error when there is no home. The PrivateFolder
// fixture gives each test a fresh temporary root, removes it afterwards, and reads permission bits
// through stat.
path::Environment environment(std::string home, std::optional<std::string> data, std::optional<std::string> cache) {
  path::Environment environment;
  environment.home = std::move(home);
  environment.xdg_data_home = std::move(data);
  environment.xdg_cache_home = std::move(cache);
  environment.identifier = "org.morvane.sorbenta";
  return environment;
}

TEST(WebProfileFolders, NamedByTheIdentifierUnderTheBaseDirectories) {
  struct Case {
    const char* what;
    path::Environment environment;
    const char* data;
    const char* cache;
  };
  const Case cases[] = {
      {"XDG variables", environment("/home/u", "/x/data", "/x/cache"), "/x/data/org.morvane.sorbenta",
       "/x/cache/org.morvane.sorbenta"},
      {"unset: below home", environment("/home/u", std::nullopt, std::nullopt),
       "/home/u/.local/share/org.morvane.sorbenta", "/home/u/.cache/org.morvane.sorbenta"},
      {"relative values are not used", environment("/home/u", "data", "cache"),
       "/home/u/.local/share/org.morvane.sorbenta", "/home/u/.cache/org.morvane.sorbenta"},
  };
  for (const Case& c : cases) {
    const auto folders = shell::web_profile_folders(c.environment);
    ASSERT_TRUE(folders) << c.what << ": " << folders.error().message;
    EXPECT_EQ(folders->data, c.data) << c.what;
    EXPECT_EQ(folders->cache, c.cache) << c.what;
  }
  // The data folder fails first: it has neither a home nor a data variable. The cache variable
  // being set doesn't help, because web_profile_folders stops at the data error.
  const auto homeless = shell::web_profile_folders(environment("", std::nullopt, "/x/cache"));
  ASSERT_FALSE(homeless);
  EXPECT_NE(homeless.error().message.find("web profile's data"), std::string::npos) << homeless.error().message;
}

class PrivateFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array and
    // not a literal pointer.
    char name[] = "/tmp/sorbenta-profile-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
  }
  void TearDown() override { fs::remove_all(root); }
  static mode_t mode_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits, so a private folder compares equal to 0700.
    return status.st_mode & 07777;
  }
  fs::path root;
};

TEST_F(PrivateFolder, MadeWithItsMissingParentsAllPrivate) {
  const fs::path folder = root / "data" / "org.morvane.sorbenta";
  ASSERT_TRUE(shell::make_private_folder(folder.string()));
  // The missing parent is made with mode 0700 as well, not only the last folder.
  EXPECT_EQ(mode_of(root / "data"), 0700u);
  EXPECT_EQ(mode_of(folder), 0700u);
  // make_private_folder makes and then unlinks a probe file, so the new folder must be empty.
  EXPECT_TRUE(fs::is_empty(folder)) << "the write probe was left behind";
  ASSERT_TRUE(shell::make_private_folder(folder.string())) << "an existing private folder is fine";
}

TEST_F(PrivateFolder, AnExistingWiderFolderIsTightenedItsParentLeftAlone) {
  const fs::path folder = root / "org.morvane.sorbenta";
  fs::create_directory(folder);
  // mkdtemp makes the root 0700; widening it to 0755 shows that only the named folder is
  // tightened.
  chmod(root.c_str(), 0755);
  chmod(folder.c_str(), 0775);
  ASSERT_TRUE(shell::make_private_folder(folder.string()));
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(root), 0755u);
}

TEST_F(PrivateFolder, WhatCantBeAPrivateFolderIsAnErrorNamingIt) {
  std::ofstream(root / "file") << "not a folder\n";
  // These are a regular file, a path below a file (mkdir can't make it), a relative path and an
  // empty path, and each must be refused.
  const std::string cases[] = {(root / "file").string(), (root / "file" / "below").string(), "relative/folder", ""};
  for (const std::string& folder : cases) {
    const auto made = shell::make_private_folder(folder);
    ASSERT_FALSE(made) << folder;
    EXPECT_NE(made.error().message.find(folder), std::string::npos) << made.error().message;
  }
}

}  // namespace
