/*
 * Tests semver::parse and to_string. Every accepted text must parse to the expected fields and
 * print back exactly. Every refused text must fail with a non-empty message.
 */
#include <gtest/gtest.h>

#include "platform/semver/semver.h"

namespace {

TEST(Semver, ParsesTheApplicationVersion) {
  const auto v = semver::parse("0.1.0");
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, (semver::Version{0, 1, 0, {}, {}}));
  EXPECT_EQ(semver::to_string(*v), "0.1.0");
}

TEST(Semver, AcceptedTextsPrintBack) {
  // The last case is the largest 64-bit value; the refused list holds the next number up, which
  // must overflow.
  const std::pair<const char*, semver::Version> cases[] = {
      {"1.2.3", {1, 2, 3, {}, {}}},
      {"10.20.30", {10, 20, 30, {}, {}}},
      {"1.0.0-alpha", {1, 0, 0, {"alpha"}, {}}},
      {"1.0.0-alpha.1.0.x-y", {1, 0, 0, {"alpha", "1", "0", "x-y"}, {}}},
      {"1.0.0-0A.is.legal", {1, 0, 0, {"0A", "is", "legal"}, {}}},
      {"1.0.0-rc.1+build.001", {1, 0, 0, {"rc", "1"}, {"build", "001"}}},
      {"1.0.0+21AF26D3---117B344092BD", {1, 0, 0, {}, {"21AF26D3---117B344092BD"}}},
      {"1.0.0--", {1, 0, 0, {"-"}, {}}},
      {"18446744073709551615.0.0", {18446744073709551615ull, 0, 0, {}, {}}},
  };
  for (const auto& [text, expected] : cases) {
    const auto v = semver::parse(text);
    // The streamed message is evaluated only when the assertion fails, so v.error() is read only
    // on a failed parse.
    ASSERT_TRUE(v) << text << ": " << v.error().message;
    EXPECT_EQ(*v, expected) << text;
    EXPECT_EQ(semver::to_string(*v), text);
  }
}

TEST(Semver, RefusedTexts) {
  // Covers surrounding whitespace, a "v" prefix, doubled or trailing separators, non-ASCII bytes
  // and a trailing newline.
  for (const char* text :
       {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.03", "v1.2.3", " 1.2.3", "1.2.3 ",
        "1.2.-3", "+1.2.3", "1.2.3-", "1.2.3+", "1.2.3-01", "1.2.3-a..b", "1.2.3-a_b",
        "1.2.3+a..b", "1.2.3+a+b", "1.2.3-\xC3\xA9", "18446744073709551616.0.0", "1..3", "a.b.c",
        "1.2.3\n"}) {
    const auto v = semver::parse(text);
    // PrintToString escapes control and non-ASCII bytes, so a failing case is readable.
    EXPECT_FALSE(v) << testing::PrintToString(std::string(text));
    if (!v) {
      EXPECT_FALSE(v.error().message.empty());
    }
  }
}

}  // namespace
