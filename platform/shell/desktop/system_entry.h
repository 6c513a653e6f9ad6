#pragma once
// The desktop entry that an installed program brings in the system's data
// folders (/usr/share/applications), beside the one the program writes for
// the user. A per-user entry of the same name hides the system one: it hides
// it from the menus (the per-user entry is NoDisplay) and goes stale when the
// program it names moves or goes. So when the system entry already starts
// this very program for every link type, the program writes no per-user
// entry, and removes one that an earlier start wrote.

#include <filesystem>
#include <span>
#include <string>

#include "platform/shell/runtime/error.h"

namespace shell::desktop {

// Whether the entry `entry_name` held by the first of `data_folders` that
// holds one (the entry a desktop reads when no per-user entry hides it) is
// shown, starts `program`, and handles each of `mime_types`. Its Exec program
// is found as a launcher finds it: an absolute path as it is, a bare name on
// PATH.
bool system_entry_serves(std::span<const std::string> data_folders, const std::string& entry_name,
                         const std::filesystem::path& program, std::span<const std::string> mime_types);

// The same for the running executable and the system's data folders
// ($XDG_DATA_DIRS).
bool system_entry_serves(const std::string& entry_name, std::span<const std::string> mime_types);

// Removes the file at `path`; an absent file is no error.
Result<> remove_entry(const std::filesystem::path& path);

}  // namespace shell::desktop
