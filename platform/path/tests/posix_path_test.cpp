/*
 * Table-driven tests of the textual path functions. Each case gives an input with its expected
 * normalize, dirname, basename and extname results, and the loop also checks is_absolute and that
 * normalizing twice changes nothing. Further tests fix basename's suffix cutting, join's
 * concatenate-then-normalize rule and how resolve restarts at the last absolute part against a
 * fixed working directory.
 */
#include "platform/path/posix_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SegmentCase {
  const char* input;
  const char* normalized;
  const char* dirname;
  const char* basename;
  const char* extname;
};

TEST(PosixPath, TakesPathsApartTextually) {
  // dirname only drops the last segment and leaves dots alone, while normalize resolves them:
  // "a/./b/../c" has dirname "a/./b/.." but normalizes to "a/c". A ".." at the root stays at the
  // root, so "/../a" becomes "/a".
  const SegmentCase cases[] = {
      {"", ".", ".", "", ""},
      {"/", "/", "/", "", ""},
      {"//", "/", "/", "", ""},
      {"//a", "/a", "/", "a", ""},
      {"a", "a", ".", "a", ""},
      {"/a", "/a", "/", "a", ""},
      {"a/b/", "a/b", "a", "b", ""},
      {"/a/b//", "/a/b", "/a", "b", ""},
      {"a//b", "a/b", "a", "b", ""},
      {"./a", "a", ".", "a", ""},
      {".", ".", ".", ".", ""},
      {"..", "..", ".", "..", ""},
      {"...", "...", ".", "...", ""},
      {"..a", "..a", ".", "..a", "a"},
      {".profile", ".profile", ".", ".profile", ""},
      {".a.b", ".a.b", ".", ".a.b", "b"},
      {"a.", "a.", ".", "a.", ""},
      {"a.b/", "a.b", ".", "a.b", "b"},
      {"dir.d/file", "dir.d/file", "dir.d", "file", ""},
      {"/x/archive.tar.gz", "/x/archive.tar.gz", "/x", "archive.tar.gz", "gz"},
      {"a/./b/../c", "a/c", "a/./b/..", "c", ""},
      {"/../a", "/a", "/..", "a", ""},
      {"/a/../..", "/", "/a/..", "..", ""},
      {"../../a/..", "../..", "../../a", "..", ""},
      {"a/../..", "..", "a/..", "..", ""},
      {"a/..", ".", "a", "..", ""},
      {"/ü/ñ.ß", "/ü/ñ.ß", "/ü", "ñ.ß", "ß"},
  };
  for (const SegmentCase& c : cases) {
    EXPECT_EQ(path::normalize(c.input), c.normalized) << "normalize " << c.input;
    EXPECT_EQ(path::dirname(c.input), c.dirname) << "dirname " << c.input;
    EXPECT_EQ(path::basename(c.input), c.basename) << "basename " << c.input;
    EXPECT_EQ(path::extname(c.input), c.extname) << "extname " << c.input;
    // For the empty input, c.input[0] is the terminating NUL, so the expected result is false.
    EXPECT_EQ(path::is_absolute(c.input), c.input[0] == '/') << c.input;
    const std::string once = path::normalize(c.input);
    // Normalized output must be a fixed point, so feeding it back must give the same text.
    EXPECT_EQ(path::normalize(once), once) << "normalize is idempotent for " << c.input;
  }
}

TEST(PosixPath, BasenameCutsASuffixThatIsNotTheWholeName) {
  EXPECT_EQ(path::basename("/x/a.txt", ".txt"), "a");
  EXPECT_EQ(path::basename("/x/a.txt/", ".txt"), "a");
  // A suffix that is the whole name is kept, so ".txt" stays ".txt".
  EXPECT_EQ(path::basename("/x/.txt", ".txt"), ".txt");
  EXPECT_EQ(path::basename("/x/a.txt", ".md"), "a.txt");
  // The suffix need not start with a dot: cutting "txt" from "a.txt" leaves "a.".
  EXPECT_EQ(path::basename("/x/a.txt", "txt"), "a.");
}

TEST(PosixPath, JoinConcatenatesThenNormalizes) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(path::join(Parts{}), ".");
  // Empty parts add nothing, and an all-empty join normalizes to ".".
  EXPECT_EQ(path::join(Parts{"", ""}), ".");
  EXPECT_EQ(path::join(Parts{"a", "b", "c.txt"}), "a/b/c.txt");
  EXPECT_EQ(path::join(Parts{"/a/", "/b"}), "/a/b");
  EXPECT_EQ(path::join(Parts{"a", "", "../b"}), "b");
  // Extra ".." parts above the root are dropped at "/", while a relative result keeps its leftover
  // "..", as the next case shows.
  EXPECT_EQ(path::join(Parts{"/a", "../../.."}), "/");
  EXPECT_EQ(path::join(Parts{"a", "../../b"}), "../b");
}

TEST(PosixPath, ResolveStopsAtTheLastAbsolutePart) {
  using Parts = std::vector<std::string>;
  const char* cwd = "/home/u/work";
  EXPECT_EQ(path::resolve(Parts{}, cwd), "/home/u/work");
  EXPECT_EQ(path::resolve(Parts{""}, cwd), "/home/u/work");
  EXPECT_EQ(path::resolve(Parts{"a", "b"}, cwd), "/home/u/work/a/b");
  // "/z" starts over, so "/x" and "y" are dropped, giving "/z/w".
  EXPECT_EQ(path::resolve(Parts{"/x", "y", "/z", "w"}, cwd), "/z/w");
  EXPECT_EQ(path::resolve(Parts{"/x", "..", "..", "y"}, cwd), "/y");
  // Five ".." from the three-deep "/home/u/work" stop at "/".
  EXPECT_EQ(path::resolve(Parts{"../../../../.."}, cwd), "/");
  EXPECT_EQ(path::resolve(Parts{"a/", "", "./b/"}, cwd), "/home/u/work/a/b");
}

}  // namespace
