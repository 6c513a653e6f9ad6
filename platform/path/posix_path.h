#pragma once
// Text operations on POSIX paths ("/" separates segments, a path is absolute
// when it starts with "/"). They touch no file and follow no link: ".." is
// resolved against the text before it, not against the folder on disk.

#include <span>
#include <string>
#include <string_view>

namespace path {

bool is_absolute(std::string_view path);

// Runs of "/" become one, "." segments go, ".." removes the segment before it
// (at the root of an absolute path it is dropped; leading ".." segments of a
// relative path stay). A leading "/" stays, a trailing "/" goes. The empty
// path and a relative path that resolves to nothing give ".".
std::string normalize(std::string_view path);

// The non-empty parts joined with "/", then normalised. A later absolute part
// does not restart the path ("a" and "/b" give "a/b"). No parts give ".".
std::string join(std::span<const std::string> parts);

// The parts taken from the last back to the first until the path is
// absolute, `working_directory` (absolute) put in front when none is, then
// normalised. Empty parts are skipped.
std::string resolve(std::span<const std::string> parts, std::string_view working_directory);

// The path without its last segment; trailing "/" are ignored. "/" for a
// segment right under the root, "." when nothing is left of a relative path.
std::string dirname(std::string_view path);

// The last segment; trailing "/" are ignored, so "/" and "" give "". When
// `suffix` is non-empty, ends the segment and is not all of it, it is cut off.
std::string basename(std::string_view path, std::string_view suffix = {});

// The last segment's extension: its text after its last ".", without the
// dot, or "" when it has no "." (or ends with one), starts with its only "."
// (".profile") or is "..".
std::string extname(std::string_view path);

}  // namespace path
