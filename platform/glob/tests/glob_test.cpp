/*
 * Checks compile and matches against a table of pattern, text and expected result. It then checks
 * that each malformed source gives an error with a message, that a star-heavy pattern over a long
 * text ends with no match, and that a compiled pattern keeps its source.
 */
#include "platform/glob/glob.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* pattern;
  const char* text;
  bool matches;
};

TEST(Glob, MatchesWholeTextsCaseSensitively) {
  // An empty pattern matches only the empty text, a star matches the empty run, '?' takes one code
  // point rather than one byte, and '-' is literal at a bracket's start or end.
  const Case cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main ", false},
      {"main", "mai", false},
      {"main", "", false},
      {"", "", true},
      {"", "x", false},
      {"*", "", true},
      {"*", "anything at all", true},
      {"main*", "main-2", true},
      {"*-view", "main-view", true},
      {"*-view", "main-vie", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"?", "é", true},  // one code point, two bytes
      {"??", "é", false},
      {"m?in", "main", true},
      {"[mn]ain", "nain", true},
      {"[a-c]x", "bx", true},
      {"[a-c]x", "dx", false},
      {"[!a-c]x", "dx", true},
      {"[!a-c]x", "ax", false},
      {"[-a]", "-", true},
      {"[a-]", "-", true},
      {"**a", "bba", true},
  };
  for (const Case& c : cases) {
    auto pattern = glob::compile(c.pattern);
    ASSERT_TRUE(pattern.has_value()) << c.pattern;
    EXPECT_EQ(glob::matches(*pattern, c.text), c.matches) << c.pattern << " / " << c.text;
  }
}

TEST(Glob, MalformedPatternsDoNotCompile) {
  for (const char* source : {"[abc", "[", "[]", "[!]", "a]", "[z-a]"}) {
    auto pattern = glob::compile(source);
    ASSERT_FALSE(pattern.has_value()) << source;
    EXPECT_FALSE(pattern.error().message.empty());
  }
}

TEST(Glob, StarsOnLongTextsStayLinearInPractice) {
  // The classic blow-up case of backtracking matchers.
  auto pattern = glob::compile("*a*a*a*a*a*a*a*b");
  ASSERT_TRUE(pattern.has_value());
  // This is sixteen elements against 20000 'a's with no 'b' anywhere, so the match must fail, and
  // the header's bound keeps the work near the product of the two lengths.
  EXPECT_FALSE(glob::matches(*pattern, std::string(20000, 'a')));
}

TEST(Glob, KeepsItsSource) {
  auto pattern = glob::compile("main");
  ASSERT_TRUE(pattern.has_value());
  EXPECT_EQ(pattern->source, "main");
}

}  // namespace
