/*
 * Tests find_user_dir on file contents in the form xdg-user-dirs writes, always asking for "MUSIC"
 * with home "/home/u". Each case expects either the normalized folder or nothing. The rejected
 * forms include unquoted, single-quoted, relative and empty values, text after the value, an
 * "export" prefix, lower-case names and a NUL byte inside the quotes.
 */
#include "platform/path/user_dirs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Case {
  const char* what;
  const char* contents;
  // nullopt when no line validly sets the music folder.
  std::optional<std::string> music;
};

TEST(UserDirs, ReadsTheFileAsXdgUserDirsWritesIt) {
  // A rejected line does not clear an earlier valid one. "$HOMEDIR" is refused because the text
  // after "$HOME" must be empty or start with '/'. After the closing quote, only blanks or a "#"
  // comment may follow.
  const Case cases[] = {
      {"home-relative", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/u/Music"},
      {"absolute", "XDG_MUSIC_DIR=\"/srv/music\"", "/srv/music"},
      {"home itself", "XDG_MUSIC_DIR=\"$HOME\"\n", "/home/u"},
      {"home with slash", "XDG_MUSIC_DIR=\"$HOME/\"\n", "/home/u"},
      {"blanks and trailing comment", "  XDG_MUSIC_DIR = \"$HOME/M\"  # mine\n", "/home/u/M"},
      {"CRLF line end", "XDG_MUSIC_DIR=\"$HOME/M\"\r\n", "/home/u/M"},
      {"escaped quote, backslash and dollar", "XDG_MUSIC_DIR=\"$HOME/a\\\"b\\\\c\\$d\"",
       "/home/u/a\"b\\c$d"},
      {"spaces inside quotes", "XDG_MUSIC_DIR=\"$HOME/My Music\"", "/home/u/My Music"},
      {"last line wins", "XDG_MUSIC_DIR=\"$HOME/A\"\nXDG_MUSIC_DIR=\"$HOME/B\"\n", "/home/u/B"},
      {"a bad later line keeps the earlier one",
       "XDG_MUSIC_DIR=\"$HOME/A\"\nXDG_MUSIC_DIR=\"Music\"\n", "/home/u/A"},
      {"normalised", "XDG_MUSIC_DIR=\"$HOME//x/./y/\"", "/home/u/x/y"},
      {"comment", "# XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
      {"other names only", "XDG_VIDEOS_DIR=\"$HOME/V\"\nXDG_MUSICX_DIR=\"$HOME/X\"\n", std::nullopt},
      {"unquoted", "XDG_MUSIC_DIR=$HOME/Music\n", std::nullopt},
      {"single quotes", "XDG_MUSIC_DIR='$HOME/Music'\n", std::nullopt},
      {"unclosed quote", "XDG_MUSIC_DIR=\"$HOME/Music\n", std::nullopt},
      {"dangling backslash", "XDG_MUSIC_DIR=\"$HOME/Music\\", std::nullopt},
      {"relative", "XDG_MUSIC_DIR=\"Music\"\n", std::nullopt},
      {"empty", "XDG_MUSIC_DIR=\"\"\n", std::nullopt},
      {"another variable", "XDG_MUSIC_DIR=\"$HOMEDIR/Music\"\n", std::nullopt},
      {"text after the value", "XDG_MUSIC_DIR=\"$HOME/M\" rm -rf\n", std::nullopt},
      {"export prefix", "export XDG_MUSIC_DIR=\"$HOME/M\"\n", std::nullopt},
      {"lower case", "xdg_music_dir=\"$HOME/M\"\n", std::nullopt},
      {"garbage", "\x01\xff\xfe=\"\"\"\n===\n", std::nullopt},
      {"empty file", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path::find_user_dir(c.contents, "MUSIC", "/home/u"), c.music) << c.what;
  }
}

TEST(UserDirs, ANulByteInsideTheQuotesRejectsTheLine) {
  // The explicit length keeps the bytes after the embedded NUL, which the const char* constructor
  // would stop at.
  const std::string contents("XDG_MUSIC_DIR=\"/a\0b\"\n", 22);
  EXPECT_EQ(path::find_user_dir(contents, "MUSIC", "/home/u"), std::nullopt);
}

}  // namespace
