#pragma once
// The user's list of default handlers ($XDG_CONFIG_HOME/mimeapps.list, the
// freedesktop MIME applications associations). The list belongs to the user
// and to other programs: the program changes only its own types' keys and
// keeps every other line as it was (comments, other groups, other keys).

#include <string>
#include <string_view>
#include <vector>

namespace mimeapps {

// `list` (the file's text; empty when there is none) with `desktop_id` the
// default handler of each of `types`, as GIO makes it one:
// - in [Default Applications] the type's key names `desktop_id` first; a key
//   that names another handler is replaced, a missing one added;
// - when the default changes, `desktop_id` is added to the type's key in
//   [Added Associations] unless listed there;
// - `desktop_id` is taken out of the type's keys in [Removed Associations].
// A list that already says all this comes back byte for byte.
std::string with_default_handler(std::string_view list, const std::vector<std::string>& types,
                                 std::string_view desktop_id);

}  // namespace mimeapps
