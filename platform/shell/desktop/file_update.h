#pragma once
// Files that the program puts in place at every start (its desktop entries,
// its lines in the default-handler list): a file is written only when its
// bytes differ from what it should hold, and then whole, through a temporary
// file beside it that is flushed to disk and renamed over it. A start that
// finds everything in place writes nothing, so a full disk doesn't stop it;
// a write that fails leaves the old file as it was.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shell/runtime/error.h"

namespace shell::desktop {

// The file's bytes; nothing when there is no file; an error when it can't
// be read.
Result<std::optional<std::string>> read_file(const std::filesystem::path& path);

enum class FileUpdate { unchanged, written };

// Makes the file at `path` hold exactly `wanted` (its folder must exist).
// A file that can't be read is written over, as a missing one is written.
Result<FileUpdate> update_file(const std::filesystem::path& path, std::string_view wanted);

}  // namespace shell::desktop
