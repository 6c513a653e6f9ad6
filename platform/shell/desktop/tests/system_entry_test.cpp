// An installed program writes no per-user entry when the system's entry of
// the same name already starts it for every link type; any doubt leaves the
// per-user entry in place.

#include "platform/shell/desktop/system_entry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The entry's file name, looked up under each folder's applications subfolder.
const std::string entry_name = "org.morvane.sorbenta.desktop";
// The link types the system entry must list in its MimeType key to serve.
const std::vector<std::string> link_types = {"x-scheme-handler/sorbenta"};

// Gives each test a fresh temporary root and puts back PATH, which the cases change.
class SystemEntry : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the trailing XXXXXX in place, so the pattern becomes the made folder's
    // path.
    std::string pattern = (fs::temp_directory_path() / "system-entry-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    if (const char* path = getenv("PATH")) old_path_ = path;
  }
  void TearDown() override {
    if (old_path_) setenv("PATH", old_path_->c_str(), 1);
    fs::remove_all(root_);
  }
  fs::path executable(const fs::path& relative) {
    const auto path = root_ / relative;
    fs::create_directories(path.parent_path());
    // A shell script with execute permission for owner and group, standing as a program file that
    // a PATH lookup can find.
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    return path;
  }
  // Writes the entry under root/folder/applications with the common header keys, followed by the
  // case's own keys.
  void entry(const std::string& folder, const std::string& body) {
    fs::create_directories(root_ / folder / "applications");
    std::ofstream(root_ / folder / "applications" / entry_name)
        << "[Desktop Entry]\nType=Application\nName=Sorbenta\n" << body;
  }
  // The system folders in search order: per the last two cases, the first folder holding an entry
  // decides, even when the second holds a matching one.
  std::vector<std::string> folders() const { return {(root_ / "first").string(), (root_ / "second").string()}; }

  fs::path root_;
  std::optional<std::string> old_path_;
};

TEST_F(SystemEntry, ServesOnlyWhenTheFirstSystemEntryStartsThisProgramForEveryLinkType) {
  const auto program = executable("usr/bin/sorbenta");
  const auto other = executable("opt/other/sorbenta");
  const auto spaced = executable("opt/my apps/sorbenta");
  fs::create_directories(root_ / "links");
  // A symlink to the program, so an Exec path through a link still counts as this program.
  fs::create_symlink(program, root_ / "links" / "sorbenta");
  const std::string types = "MimeType=x-scheme-handler/sorbenta;\n";
  // With PATH set to this folder, the bare name "sorbenta" resolves to program.
  const std::string bin = (root_ / "usr/bin").string();

  struct Case {
    const char* what;
    std::string first;   // the entry in the first system folder, or none
    std::string second;  // the entry in the second one, or none
    std::string path;    // PATH while the entry's program is looked up
    fs::path program;    // the running program
    bool serves;
  };
  // An empty first or second string means no entry file in that folder, which differs from an
  // entry whose Exec is empty.
  const Case cases[] = {
      {"no system entry", "", "", bin, program, false},
      {"absolute path of this program", "Exec=" + program.string() + " %u\n" + types, "", "", program, true},
      {"bare name found on PATH", "Exec=sorbenta %u\n" + types, "", bin, program, true},
      {"bare name not on PATH", "Exec=sorbenta %u\n" + types, "", (root_ / "links-elsewhere").string(), program,
       false},
      {"bare name that PATH finds elsewhere", "Exec=sorbenta %u\n" + types, "", (root_ / "opt/other").string(),
       program, false},
      {"another program", "Exec=" + other.string() + " %u\n" + types, "", bin, program, false},
      {"a link to this program", "Exec=" + (root_ / "links/sorbenta").string() + " %u\n" + types, "", "", program,
       true},
      {"quoted path with a space", "Exec=\"" + spaced.string() + "\" %u\n" + types, "", "", spaced, true},
      {"without the link type", "Exec=" + program.string() + " %u\n", "", "", program, false},
      {"another link type only", "Exec=" + program.string() + " %u\nMimeType=x-scheme-handler/other;\n", "", "",
       program, false},
      {"hidden (deleted) entry", "Exec=" + program.string() + " %u\nHidden=true\n" + types, "", "", program, false},
      {"entry without a program", "Exec=\n", "", "", program, false},
      {"first folder's entry names another program",
       "Exec=" + other.string() + " %u\n" + types,
       "Exec=" + program.string() + " %u\n" + types,
       "",
       program,
       false},
      {"only the second folder holds one", "", "Exec=" + program.string() + " %u\n" + types, "", program, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both folders are cleared each round so no entry from an earlier case carries into the next.
    fs::remove_all(root_ / "first");
    fs::remove_all(root_ / "second");
    if (!c.first.empty()) entry("first", c.first);
    if (!c.second.empty()) entry("second", c.second);
    // PATH is set even when empty, so in the absolute-path cases no bare-name lookup can succeed.
    setenv("PATH", c.path.c_str(), 1);
    EXPECT_EQ(shell::desktop::system_entry_serves(folders(), entry_name, c.program, link_types), c.serves);
  }
}

// remove_entry reports success both when there is nothing to remove and when it deletes the file.
TEST_F(SystemEntry, RemovingAnAbsentEntryIsNoError) {
  const auto path = root_ / "applications" / entry_name;
  // root_/applications was never made, so this entry is absent.
  EXPECT_TRUE(shell::desktop::remove_entry(path));
  entry("user", "Exec=sorbenta %u\n");
  EXPECT_TRUE(shell::desktop::remove_entry(root_ / "user/applications" / entry_name));
  // The success above must also mean the file is really gone.
  EXPECT_FALSE(fs::exists(root_ / "user/applications" / entry_name));
}

}  // namespace
