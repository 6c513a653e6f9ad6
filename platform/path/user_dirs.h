#pragma once
// The user's named folders from "user-dirs.dirs" in the config folder, the
// file that xdg-user-dirs writes: a shell fragment of lines such as
//   XDG_MUSIC_DIR="$HOME/Music"
//   XDG_DOWNLOAD_DIR="/srv/downloads"
// The value is in double quotes and is "$HOME", "$HOME/..." or an absolute
// path; a backslash inside the quotes keeps the character after it. Blank
// lines, "#" comments and lines of any other form are skipped; a later line
// for the same name wins.

#include <optional>
#include <string>
#include <string_view>

namespace path {

// The folder that `name` ("MUSIC", "DESKTOP", ...) is set to in `contents`,
// with "$HOME" replaced by `home` and the result normalised; nothing when no
// line sets it.
std::optional<std::string> find_user_dir(std::string_view contents, std::string_view name,
                                         std::string_view home);

}  // namespace path
