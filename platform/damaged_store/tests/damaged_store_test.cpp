// Which SQLite stores are set aside: those that can't be read as a database
// (garbage, a broken header, a truncated copy, a broken page), and never one
// that is sound, empty, busy, missing or left mid-write by a crash.

#include "platform/damaged_store/damaged_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using damaged_store::Health;

// Each test gets its own fresh folder under /tmp, removed with everything in it afterwards; store
// is the cookie store path inside it, which a test creates or leaves absent.
class DamagedStore : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/damaged-store-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    store = (folder / "cookies.sqlite").string();
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder;
  std::string store;
};

// An ASSERT inside a void helper ends only the helper, not the calling test.
void run(sqlite3* database, const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

// A store of a few pages, as a cookie store with some hundred cookies is.
void make_sound_store(const std::string& path) {
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
  run(database, "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, host TEXT)");
  run(database, "CREATE INDEX by_host ON moz_cookies (host)");
  // 300 rows, each with 40 random bytes stored as 80 hex characters, plus an index, spread over
  // several pages, so a middle page can be broken without touching the header.
  run(database,
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
      "INSERT INTO moz_cookies (name, value, host) SELECT 'c' || i, hex(randomblob(40)), 'www.example.com' FROM n");
  sqlite3_close(database);
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write(const fs::path& path, const std::string& bytes) {
  // Truncates first, so write(path, "") leaves an empty file.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void overwrite(const fs::path& path, std::size_t offset, const std::string& bytes) {
  // Opened for both input and output, so the file is not truncated and the bytes replace only what
  // is at offset.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(offset));
  file << bytes;
}

long long count_rows(const std::string& path) {
  sqlite3* database = nullptr;
  sqlite3_open(path.c_str(), &database);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(database, "SELECT count(*) FROM moz_cookies", -1, &statement, nullptr);
  // Gives -1 when the query yields no row.
  const long long rows = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
  sqlite3_finalize(statement);
  sqlite3_close(database);
  return rows;
}

// A process that dies in the middle of a large write, its changes partly in
// the store already: what a crash or a SIGKILL leaves, a hot journal.
void crash_mid_write(const std::string& path) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* database = nullptr;
    sqlite3_open(path.c_str(), &database);
    // A cache of two pages makes SQLite spill changed pages into the store before any commit, so
    // the originals sit in the journal.
    sqlite3_exec(database, "PRAGMA cache_size = 2; BEGIN; UPDATE moz_cookies SET value = hex(randomblob(60));",
                 nullptr, nullptr, nullptr);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A non-empty journal shows the child got far enough to leave one behind.
  ASSERT_GT(fs::file_size(path + "-journal"), 0u);
}

struct HealthCase {
  const char* name;
  std::function<void(const std::string& store)> make;
  Health health;
};

TEST_F(DamagedStore, OnlyAStoreThatCantBeReadAsADatabaseIsDamaged) {
  const HealthCase cases[] = {
      {"no file", [](const std::string&) {}, Health::absent},
      {"a sound store", make_sound_store, Health::sound},
      {"an empty file (an empty database)", [](const std::string& path) { write(path, ""); }, Health::sound},
      {"garbage", [](const std::string& path) { write(path, std::string(5000, 'x') + "not a database"); },
       Health::damaged},
      {"zeros", [](const std::string& path) { write(path, std::string(8192, '\0')); }, Health::damaged},
      {"a sound header and garbage after it",
       [](const std::string& path) {
         make_sound_store(path);
         // Keeps the 100-byte SQLite header intact and fills every byte after it with 0x5a.
         overwrite(path, 100, std::string(fs::file_size(path) - 100, '\x5a'));
       },
       Health::damaged},
      {"a truncated copy",
       [](const std::string& path) {
         make_sound_store(path);
         // Cuts the file in half, so pages the schema refers to are gone.
         fs::resize_file(path, fs::file_size(path) / 2);
       },
       Health::damaged},
      {"a truncated copy cut in its last page",
       [](const std::string& path) {
         make_sound_store(path);
         // Cuts 100 bytes off, so the last page is short.
         fs::resize_file(path, fs::file_size(path) - 100);
       },
       Health::damaged},
      {"one broken page",
       [](const std::string& path) {
         make_sound_store(path);
         // Offset 2 * 4096 is the third page under SQLite's default 4096-byte page size; filling
         // it with 0x01 bytes breaks that page.
         overwrite(path, 2 * 4096, std::string(4096, '\x01'));
       },
       Health::damaged},
      {"left mid-write by a crash",
       [](const std::string& path) {
         make_sound_store(path);
         // Sound is expected because check retries read-write after SQLITE_READONLY, and that open
         // rolls the hot journal back.
         crash_mid_write(path);
       },
       Health::sound},
      {"a folder in its place", [](const std::string& path) { fs::create_directory(path); }, Health::unknown},
  };
  for (const HealthCase& c : cases) {
    // Each case starts from an empty folder, so no file or journal from an earlier case is seen.
    fs::remove_all(folder);
    fs::create_directory(folder);
    c.make(store);
    const auto found = damaged_store::check(store);
    EXPECT_EQ(found.health, c.health) << c.name << ": " << found.reason;
    // Reasons must be single lines, even where SQLite's message spans several.
    EXPECT_EQ(found.reason.find('\n'), std::string::npos) << c.name << ": " << found.reason;
  }
}

TEST_F(DamagedStore, ACrashMidWriteIsRolledBackNotSetAside) {
  make_sound_store(store);
  crash_mid_write(store);
  // The look rolls the crashed update back and removes the journal, so all 300 rows from before
  // remain.
  EXPECT_EQ(damaged_store::set_aside(store, "cookie store", std::chrono::system_clock::now()), std::nullopt);
  EXPECT_FALSE(fs::exists(store + "-journal"));
  EXPECT_EQ(count_rows(store), 300);
}

TEST_F(DamagedStore, ABusyStoreIsLeftAlone) {
  make_sound_store(store);
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &writer), SQLITE_OK);
  // An exclusive transaction locks readers out, so the check cannot tell and must say unknown
  // rather than damaged.
  run(writer, "BEGIN EXCLUSIVE");
  EXPECT_EQ(damaged_store::check(store).health, Health::unknown);
  run(writer, "ROLLBACK");
  sqlite3_close(writer);
}

TEST(DamagedStoreName, SaysDamagedAndWhenInUtc) {
  using namespace std::chrono;
  // The zero time point is the epoch, which gives the stamp 19700101T000000Z.
  EXPECT_EQ(damaged_store::aside_name("/p/cookies.sqlite", system_clock::time_point{}),
            "/p/cookies.sqlite.damaged-19700101T000000Z");
  // The 999 milliseconds do not appear, because the stamp holds whole seconds only.
  const auto when = sys_days{year{2026} / 12 / 16} + hours{21} + minutes{48} + milliseconds{999};
  EXPECT_EQ(damaged_store::aside_name("cookies.sqlite", when), "cookies.sqlite.damaged-20261216T214800Z");
}

TEST_F(DamagedStore, ADamagedStoreAndItsCompanionsAreKeptAsideTogether) {
  const std::string garbage = "this was a cookie store once";
  write(store, garbage);
  write(store + "-wal", "wal bytes");
  write(store + "-shm", "shm bytes");
  const auto now = std::chrono::system_clock::now();
  // Passing the same now makes this name equal the one set_aside builds.
  const std::string aside = damaged_store::aside_name(store, now);

  const auto note = damaged_store::set_aside(store, "cookie store", now);
  ASSERT_TRUE(note);
  // "file is not a database" is SQLite's text for SQLITE_NOTADB, taken into the note on one line.
  EXPECT_EQ(*note, "The cookie store " + store + " can't be read as a database (file is not a database): it is kept as " +
                       aside + " and a new one starts");
  // Exactly three files remain: the store, WAL and index under the aside name, and none at the old
  // paths.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
  EXPECT_EQ(read(aside), garbage);
  EXPECT_EQ(read(aside + "-wal"), "wal bytes");
  // The WAL's index, which SQLite rebuilds from the WAL when it looks.
  EXPECT_TRUE(fs::exists(aside + "-shm"));
}

// A journal beside a damaged store that is no journal either: SQLite drops
// it when it looks (as the library's own open would); the store goes aside.
TEST_F(DamagedStore, ADamagedStoreWithAJournalThatIsNoneGoesAsideAlone) {
  write(store, std::string(4096, 'x'));
  write(store + "-journal", std::string(4096, 'j'));
  const auto now = std::chrono::system_clock::now();
  const std::string aside = damaged_store::aside_name(store, now);
  ASSERT_TRUE(damaged_store::set_aside(store, "cookie store", now));
  EXPECT_EQ(read(aside), std::string(4096, 'x'));
  // Only the store had somewhere to go; by the time set_aside looked for companions, no journal
  // was left to move.
  EXPECT_FALSE(fs::exists(store));
  EXPECT_FALSE(fs::exists(store + "-journal"));
}

TEST_F(DamagedStore, NothingIsWrittenOverAStoreAlreadyKeptAside) {
  const auto now = std::chrono::system_clock::now();
  const std::string aside = damaged_store::aside_name(store, now);
  // A file already holds the aside name for this same second.
  write(aside, "kept earlier");
  write(store, "garbage");
  const auto note = damaged_store::set_aside(store, "cookie store", now);
  ASSERT_TRUE(note);
  EXPECT_NE(note->find("can't be moved to " + aside + ": File exists"), std::string::npos) << *note;
  // Neither file changes, because the refusal happens before any rename.
  EXPECT_EQ(read(aside), "kept earlier");
  EXPECT_EQ(read(store), "garbage");
}

TEST_F(DamagedStore, ASoundStoreStaysWhereItIs) {
  make_sound_store(store);
  const std::string before = read(store);
  EXPECT_EQ(damaged_store::set_aside(store, "cookie store", std::chrono::system_clock::now()), std::nullopt);
  EXPECT_EQ(read(store), before);
  // Only the store is in the folder afterwards; the read-only look left no journal or other file
  // beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
