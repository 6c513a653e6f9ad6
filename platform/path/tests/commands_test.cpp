/*
 * Tests run_command end to end with arguments parsed from JSON text, in the fake environment whose
 * working directory is "/w". The first test compares each command's result with the expected JSON.
 * The second checks that malformed arguments, unknown names and numbers out of range give a
 * non-empty message. The third checks that folder names and working directories that are not UTF-8
 * become errors, and that a working-directory failure passes its message through.
 */
#include "platform/path/commands.h"

#include <gtest/gtest.h>

#include "platform/path/tests/fake_environment.h"

namespace {

using path::Json;
using path::testing::fake_environment;

struct Case {
  const char* command;
  const char* args;
  const char* result;  // JSON of the result
};

TEST(PathCommands, RunWithTheArgumentsThePageSends) {
  const path::Environment environment = fake_environment();
  // 14, 16 and 21 are AppData, AppCache and Home, as the base-directory tests map them. A null
  // "path" or "ext" acts as if absent, and the last case shows that an unknown key is ignored.
  const Case cases[] = {
      {"resolve_directory", R"({"directory": 14})", R"("/x/data/org.morvane.sorbenta")"},
      {"resolve_directory", R"({"directory": 14, "path": null})", R"("/x/data/org.morvane.sorbenta")"},
      {"resolve_directory", R"({"directory": 16, "path": "img/a.png"})",
       R"("/x/cache/org.morvane.sorbenta/img/a.png")"},
      {"resolve_directory", R"({"directory": 21, "path": ""})", R"("/home/u")"},
      {"resolve", R"({"paths": ["a", "../b"]})", R"("/w/b")"},
      {"resolve", R"({"paths": []})", R"("/w")"},
      {"resolve", R"({"paths": ["/etc", "x"]})", R"("/etc/x")"},
      {"join", R"({"paths": ["a", "b", "../c.txt"]})", R"("a/c.txt")"},
      {"join", R"({"paths": []})", R"(".")"},
      {"normalize", R"({"path": "/a//./b/../c/"})", R"("/a/c")"},
      {"dirname", R"({"path": "/a/b.txt"})", R"("/a")"},
      {"extname", R"({"path": "/a/b.tar.gz"})", R"("gz")"},
      {"basename", R"({"path": "/a/b.txt"})", R"("b.txt")"},
      {"basename", R"({"path": "/a/b.txt", "ext": ".txt"})", R"("b")"},
      {"basename", R"({"path": "/a/b.txt", "ext": null})", R"("b.txt")"},
      {"is_absolute", R"({"path": "/a"})", "true"},
      {"is_absolute", R"({"path": "a"})", "false"},
      {"normalize", R"({"path": "x", "extra": 1})", R"("x")"},
  };
  for (const Case& c : cases) {
    const auto result = path::run_command(environment, c.command, Json::parse(c.args));
    ASSERT_TRUE(result.has_value()) << c.command << " " << c.args << ": " << result.error();
    EXPECT_EQ(*result, Json::parse(c.result)) << c.command << " " << c.args;
  }
}

TEST(PathCommands, BadArgumentsAreErrors) {
  const path::Environment environment = fake_environment();
  // 14.0 is refused although it equals 14, and 18446744073709551615, the largest unsigned 64-bit
  // value, is out of range. The name with its "plugin:path|" prefix is refused because the caller
  // must strip the prefix.
  const std::pair<const char*, const char*> cases[] = {
      {"normalize", "null"},
      {"normalize", "[\"a\"]"},
      {"normalize", "\"a\""},
      {"normalize", "{}"},
      {"normalize", R"({"path": 5})"},
      {"normalize", R"({"path": null})"},
      {"is_absolute", R"({"path": ["/a"]})"},
      {"basename", R"({"path": "a", "ext": 1})"},
      {"join", R"({"paths": "a"})"},
      {"join", R"({"paths": ["a", 1]})"},
      {"resolve", R"({"paths": [null]})"},
      {"resolve", "{}"},
      {"resolve_directory", "{}"},
      {"resolve_directory", R"({"directory": "14"})"},
      {"resolve_directory", R"({"directory": 14.0})"},
      {"resolve_directory", R"({"directory": 0})"},
      {"resolve_directory", R"({"directory": 24})"},
      {"resolve_directory", R"({"directory": -1})"},
      {"resolve_directory", R"({"directory": 18446744073709551615})"},
      {"resolve_directory", R"({"directory": 14, "path": 3})"},
      {"resolve_directory", R"({"directory": 14, "path": "../../../etc/passwd"})"},
      {"resolve_directory", R"({"directory": 14, "path": "/etc/passwd"})"},
      {"open", R"({"path": "a"})"},
      {"plugin:path|normalize", R"({"path": "a"})"},
      {"", "{}"},
  };
  for (const auto& [command, args] : cases) {
    const auto result = path::run_command(environment, command, Json::parse(args));
    // The dump is only streamed when the assertion fails, that is, when result does hold a value.
    ASSERT_FALSE(result.has_value()) << command << " " << args << " gave " << result->dump();
    EXPECT_FALSE(result.error().empty());
  }
}

TEST(PathCommands, PathsThatAreNotUtf8AreErrorsNotBrokenJson) {
  path::Environment environment = fake_environment();
  // The lone 0xE9 bytes are not valid UTF-8, so Home cannot be returned as a JSON string.
  environment.home = "/home/\xE9t\xE9";
  const auto home = path::run_command(environment, "resolve_directory", {{"directory", 21}});
  EXPECT_FALSE(home.has_value());

  // The replaced working directory is only consulted when no part is absolute, which the next
  // check shows.
  environment.working_directory = [] { return std::expected<std::string, std::string>("/\xff"); };
  EXPECT_FALSE(path::run_command(environment, "resolve", {{"paths", {"a"}}}).has_value());
  // An absolute part does not need the working directory.
  EXPECT_EQ(path::run_command(environment, "resolve", {{"paths", {"/a"}}}), Json("/a"));

  environment.working_directory = [] {
    return std::expected<std::string, std::string>(std::unexpect, "gone");
  };
  const auto gone = path::run_command(environment, "resolve", {{"paths", {"a"}}});
  ASSERT_FALSE(gone.has_value());
  // The working directory's own message comes back unchanged as the command's error.
  EXPECT_EQ(gone.error(), "gone");
}

}  // namespace
