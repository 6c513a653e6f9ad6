#pragma once
// SQLite stores that the program hands to a library which can't mend them
// (the web profile's cookie store): one that can't be read as a database
// would never be read again, as the library only reports it and goes on
// without it (for cookies: every start signed out). Such a store is set
// aside, under a name that says so, before the library opens it, so that a
// new one starts in its place and the damaged file is kept for a look.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace damaged_store {

enum class Health {
  absent,   // no file: a new store starts anyway
  sound,    // SQLite reads it and its quick check passes (an empty file is an empty database)
  damaged,  // not a database, or one whose pages or structure are broken
  unknown,  // can't tell (busy, unreadable, not a regular file): left to the library
};

struct Check {
  Health health = Health::unknown;
  std::string reason;  // SQLite's or the system's word, for a damaged or unknown store
};

// How the store at `path` is, by SQLite's quick check. It is looked at
// read-only, touching nothing, unless a crash left a journal to roll back:
// then read-write, rolled back first as the library's own open would do.
// Nothing is made when there is no file.
Check check(const std::string& path);

// "<path>.damaged-<UTC time>", e.g. "cookies.sqlite.damaged-20261216T214800Z".
std::string aside_name(const std::string& path, std::chrono::system_clock::time_point when);

// Sets the store at `path` aside when it is damaged: the files SQLite keeps
// beside it (journal, WAL and its index) first, then the store, each renamed
// to aside_name plus its own ending; nothing is ever written over. The one
// line for standard error that names both files (or why they could not be
// moved); nothing when the store is left where it is.
std::optional<std::string> set_aside(const std::string& path, std::string_view what,
                                     std::chrono::system_clock::time_point now);

}  // namespace damaged_store
