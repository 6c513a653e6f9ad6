// The program finds its desktop port beside itself (the build tree) or in the
// installed prefix's private folder, and nowhere else.

#include "platform/shell/loader/port_location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Written out here rather than taken from the loader's headers, so the expected file name is
// checked on its own terms.
constexpr const char* library = "libsorbenta_desktop_port.so";

class PortLocation : public testing::Test {
 protected:
  // Each test gets a fresh directory from mkdtemp; the working directory is saved because one case
  // changes it.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "port-location-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    old_working_directory_ = fs::current_path();
  }
  void TearDown() override {
    // Restored before the tree is removed, so the process is not left in a deleted folder.
    fs::current_path(old_working_directory_);
    fs::remove_all(root_);
  }
  void touch(const fs::path& relative) {
    fs::create_directories((root_ / relative).parent_path());
    // The content is irrelevant; only the file's existence is looked at.
    std::ofstream(root_ / relative) << "x";
  }
  fs::path root_;
  fs::path old_working_directory_;
};

TEST_F(PortLocation, InstalledFolderIsAPrivateFolderOfTheLibraryFolderBesideBin) {
  const fs::path folder(shell::installed_port_folder);
  EXPECT_TRUE(folder.is_relative());
  // The installed folder first climbs out of the program's folder and ends in the private sorbenta
  // folder.
  EXPECT_EQ(*folder.begin(), "..");
  EXPECT_EQ(folder.filename(), "sorbenta");
  EXPECT_EQ(shell::port_library_candidates("/usr/bin/sorbenta")[1],
            ("/usr/bin" / folder).lexically_normal() / library);
}

TEST_F(PortLocation, FoundBesideTheProgramOrInTheInstalledLayoutOnly) {
  const fs::path installed = fs::path("usr/bin") / shell::installed_port_folder / library;
  struct Case {
    const char* what;
    std::vector<fs::path> files;
    fs::path program;
    fs::path working_directory;  // relative to the root; empty to stay
    std::optional<fs::path> found;
  };
  const Case cases[] = {
      {"build tree", {"build/src/sorbenta", fs::path("build/src") / library}, "build/src/sorbenta", {},
       fs::path("build/src") / library},
      {"installed prefix", {"usr/bin/sorbenta", installed}, "usr/bin/sorbenta", {}, installed.lexically_normal()},
      {"both: beside the program first",
       {"usr/bin/sorbenta", fs::path("usr/bin") / library, installed},
       "usr/bin/sorbenta",
       {},
       fs::path("usr/bin") / library},
      {"neither", {"alone/sorbenta"}, "alone/sorbenta", {}, std::nullopt},
      {"only in the working directory", {"alone/sorbenta", fs::path("cwd") / library}, "alone/sorbenta", "cwd",
       std::nullopt},
      {"only in a library folder of another prefix",
       {"opt/bin/sorbenta", fs::path("usr/bin") / shell::installed_port_folder / library},
       "opt/bin/sorbenta",
       {},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty root, so files from an earlier case cannot be found.
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const auto& file : c.files) touch(file);
    if (!c.working_directory.empty()) fs::current_path(root_ / c.working_directory);
    const auto found = shell::find_port_library(root_ / c.program);
    // Restored straight after the lookup, before any assertion can end the iteration early.
    fs::current_path(old_working_directory_);
    if (c.found) {
      ASSERT_TRUE(found) << found.error().message;
      // Both sides are normalised because the installed candidate has its ".." folded.
      EXPECT_EQ(*found, (root_ / *c.found).lexically_normal());
    } else {
      ASSERT_FALSE(found) << *found;
      const auto& message = found.error().message;
      EXPECT_NE(message.find(library), std::string::npos) << message;
      // A miss must name the library and the program's folder, e.g. <root>/alone for
      // alone/sorbenta.
      EXPECT_NE(message.find((root_ / c.program).parent_path().string()), std::string::npos) << message;
    }
  }
}

}  // namespace
