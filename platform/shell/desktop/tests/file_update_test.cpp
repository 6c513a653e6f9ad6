// Files put in place at every start are written only when they differ, and
// then whole: a write that fails (here: past the file size limit, as on a
// full disk) leaves the old file as it was and nothing beside it.

#include "platform/shell/desktop/file_update.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using shell::desktop::FileUpdate;
using shell::desktop::update_file;

// Each test gets a fresh folder from mkdtemp, which fills in the six X characters of the pattern
// in place, so files_in_folder counts only what update_file left there.
class FileUpdateTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/file-update-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    file = folder / "org.morvane.sorbenta.desktop";
  }
  void TearDown() override { fs::remove_all(folder); }

  // An empty optional means no file at all; the old file is removed first, and binary mode keeps
  // the bytes exactly as given.
  void put(const std::optional<std::string>& content) const {
    fs::remove(file);
    if (content) std::ofstream(file, std::ios::binary) << *content;
  }
  std::string content() const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Gives 0 when the file is missing, so a file appearing or being replaced shows as a changed
  // inode, while one rewritten in place would not.
  ino_t inode() const {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
  }
  std::size_t files_in_folder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }

  fs::path folder;
  fs::path file;
};

TEST_F(FileUpdateTest, WrittenOnlyWhenTheBytesDiffer) {
  const std::string entry = "[Desktop Entry]\nType=Application\nExec=\"/usr/bin/sorbenta\" %u\n";
  struct Case {
    const char* name;
    std::optional<std::string> before;
    std::string wanted;
    FileUpdate update;
  };
  // Any byte difference counts, down to one missing final line break; only a file that exists with
  // exactly the wanted bytes, even zero of them, is unchanged, so no file with nothing wanted is
  // still a write.
  const Case cases[] = {
      {"no file", std::nullopt, entry, FileUpdate::written},
      {"the same bytes", entry, entry, FileUpdate::unchanged},
      {"another Exec line", "[Desktop Entry]\nType=Application\nExec=\"/opt/old/sorbenta\" %u\n", entry,
       FileUpdate::written},
      {"a truncated entry", entry.substr(0, 20), entry, FileUpdate::written},
      {"a longer one", entry + "X-Extra=1\n", entry, FileUpdate::written},
      {"only the last line break missing", entry.substr(0, entry.size() - 1), entry, FileUpdate::written},
      {"an empty file, nothing wanted", "", "", FileUpdate::unchanged},
      {"no file, nothing wanted", std::nullopt, "", FileUpdate::written},
  };
  for (const Case& c : cases) {
    put(c.before);
    const ino_t before = inode();
    const auto updated = update_file(file, c.wanted);
    ASSERT_TRUE(updated) << c.name << ": " << updated.error().message;
    EXPECT_EQ(*updated, c.update) << c.name;
    EXPECT_EQ(content(), c.wanted) << c.name;
    // Unchanged means untouched; a write replaces the file whole.
    EXPECT_EQ(inode() == before, c.update == FileUpdate::unchanged) << c.name;
    // One file means no temporary file was left beside the target.
    EXPECT_EQ(files_in_folder(), 1u) << c.name;
  }
}

TEST_F(FileUpdateTest, AFailedWriteLeavesTheOldFileAndNothingBesideIt) {
  const std::string wanted(4096, 'n');
  // Writes past 100 bytes fail with EFBIG instead of a signal, as writes on
  // a full disk fail with ENOSPC.
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  // Only the soft limit is lowered; keeping the hard limit lets the old limits be restored without
  // privilege.
  const rlimit small{100, previous.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &small);

  const std::string old = "[Desktop Entry]\n";  // short enough to write under the limit
  put(old);
  // Both results are only captured here and checked after the limits are restored, so a failing
  // assertion cannot return early and leave later tests under a 100-byte limit.
  const auto failed = update_file(file, wanted);
  const std::string left = content();
  const std::size_t files_left = files_in_folder();
  // The second attempt has no old file: a failed write must then leave nothing, not a partial
  // file.
  put(std::nullopt);
  const auto absent = update_file(file, wanted);

  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previous_handler);

  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().message.find("can't write " + file.string()), std::string::npos) << failed.error().message;
  EXPECT_EQ(left, old);
  EXPECT_EQ(files_left, 1u);
  ASSERT_FALSE(absent);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(files_in_folder(), 0u);
}

TEST_F(FileUpdateTest, AFileInPlaceNeedsNoRoomToStayThere) {
  const std::string wanted(4096, 'y');
  put(wanted);
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  // With a soft limit of 0 every write fails, so success here shows that identical bytes are
  // compared and kept without writing anything.
  const rlimit none{0, previous.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &none);
  const auto updated = update_file(file, wanted);
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previous_handler);

  ASSERT_TRUE(updated) << updated.error().message;
  EXPECT_EQ(*updated, FileUpdate::unchanged);
  EXPECT_EQ(content(), wanted);
}

}  // namespace
