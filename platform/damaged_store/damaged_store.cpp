#include "platform/damaged_store/damaged_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace damaged_store {
namespace {

// The files that SQLite keeps beside a database and reads with it.
constexpr const char* companions[] = {"-journal", "-wal", "-shm"};

// SQLite's reports may span lines; the note on standard error is one.
std::string one_line(std::string_view text) {
  std::string line;
  bool blank = false;
  for (char c : text) {
    const bool is_blank = c == '\n' || c == '\r' || c == '\t' || c == ' ';
    if (is_blank && !line.empty()) blank = true;
    if (is_blank) continue;
    if (blank) line += ' ';
    blank = false;
    line += c;
  }
  return line;
}

// What one look at the store found, and SQLite's primary result code.
struct Finding {
  Check check;
  int code = SQLITE_OK;
};

Finding from_sqlite(int code, sqlite3* database) {
  const int primary = code & 0xff;
  std::string reason = one_line(database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(code));
  const Health health = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Health::damaged : Health::unknown;
  return {{health, std::move(reason)}, primary};
}

Finding run_quick_check(sqlite3* database) {
  sqlite3_stmt* statement = nullptr;
  // One finding is enough to know; the pragma reads every page once.
  int code = sqlite3_prepare_v2(database, "PRAGMA quick_check(1)", -1, &statement, nullptr);
  if (code != SQLITE_OK) return from_sqlite(code, database);
  code = sqlite3_step(statement);
  Finding found;
  if (code == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    const std::string_view finding = text != nullptr ? text : "";
    found.check = finding == "ok" ? Check{Health::sound, {}} : Check{Health::damaged, one_line(finding)};
  } else {
    found = from_sqlite(code, database);
  }
  sqlite3_finalize(statement);
  return found;
}

// Opens the store (never creating it) with `flags` and runs the quick check.
Finding look(const std::string& path, int flags) {
  sqlite3* database = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &database, flags, nullptr);
  Finding found = code == SQLITE_OK ? run_quick_check(database) : from_sqlite(code, database);
  sqlite3_close_v2(database);
  return found;
}

bool exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// rename, but never over an existing file (the program is the profile's
// one user, so nothing comes between the look and the move); 0 or errno.
int move_unless_taken(const std::string& from, const std::string& to) {
  if (exists(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

Check check(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    return errno == ENOENT ? Check{Health::absent, {}} : Check{Health::unknown, std::strerror(errno)};
  if (!S_ISREG(status.st_mode)) return {Health::unknown, "not a regular file"};
  // A read-only look touches nothing, so that a damaged store is set aside
  // with its companions as they were. SQLite refuses it when a crash left a
  // journal to roll back (or a WAL to recover): a read-write look does that
  // first, as the library's own open would, and then checks.
  Finding found = look(path, SQLITE_OPEN_READONLY);
  if (found.code == SQLITE_READONLY) found = look(path, SQLITE_OPEN_READWRITE);
  return found.check;
}

std::string aside_name(const std::string& path, std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char stamp[sizeof "20261216T214800Z"];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  return path + ".damaged-" + stamp;
}

std::optional<std::string> set_aside(const std::string& path, std::string_view what,
                                     std::chrono::system_clock::time_point now) {
  const Check checked = check(path);
  if (checked.health != Health::damaged) return std::nullopt;
  const std::string aside = aside_name(path, now);
  const std::string found = "The " + std::string(what) + " " + path + " can't be read as a database (" + checked.reason + ")";
  // The journal and WAL go first: a new store must never meet the old one's.
  for (const char* ending : companions) {
    if (!exists(path + ending)) continue;
    if (const int error = move_unless_taken(path + ending, aside + ending); error != 0)
      return found + " and can't be moved to " + aside + ending + ": " + std::strerror(error);
  }
  if (const int error = move_unless_taken(path, aside); error != 0)
    return found + " and can't be moved to " + aside + ": " + std::strerror(error);
  return found + ": it is kept as " + aside + " and a new one starts";
}

}  // namespace damaged_store
