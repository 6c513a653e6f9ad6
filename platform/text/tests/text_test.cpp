/*
 * Table-driven unit tests for the text and UTF-8 helpers. Trimming is checked against every
 * White_Space code point and against near misses. The other tests cover Unicode lower-casing,
 * ASCII-only equality, JSON literal escaping, percent-encoding, and replacement and decoding of
 * ill-formed UTF-8. Most failures print the offending input as escaped bytes, so invisible code
 * points can be told apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text/text.h"
#include "platform/text/utf8.h"

namespace {

// Every Unicode White_Space code point, in UTF-8.
const char* const white_space[] = {
    "\t", "\n", "\v", "\f", "\r", " ", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
    "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
    "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80",
};

TEST(TrimWhiteSpace, EachWhiteSpaceAtEitherEnd) {
  for (const char* ws : white_space) {
    const std::string s = ws;
    SCOPED_TRACE(testing::PrintToString(s));
    EXPECT_EQ(text::trim_white_space(s + "sorbenta://inbox/42"), "sorbenta://inbox/42");
    EXPECT_EQ(text::trim_white_space("sorbenta://inbox/42" + s), "sorbenta://inbox/42");
    // White space between other characters stays; only the runs at the two ends go.
    EXPECT_EQ(text::trim_white_space(s + s + "a" + s + "b" + s), "a" + s + "b");
    EXPECT_EQ(text::trim_white_space(s + s), "");
  }
}

TEST(TrimWhiteSpace, IsASubRangeAndLeavesOtherCharactersAlone) {
  std::string all;
  for (const char* ws : white_space) all += ws;
  EXPECT_EQ(text::trim_white_space(all), "");
  EXPECT_EQ(text::trim_white_space(""), "");
  const std::string input = "  x ";
  const std::string_view trimmed = text::trim_white_space(input);
  // The result is a view into the input, not a copy: for "  x " it starts two bytes in.
  EXPECT_EQ(trimmed.data(), input.data() + 2);
  // Not White_Space: zero width space U+200B, U+180E, BOM U+FEFF, NUL, and
  // neighbours of the listed code points; a truncated U+3000 stays too.
  for (const char* other : {"\xE2\x80\x8B", "\xE1\xA0\x8E", "\xEF\xBB\xBF", "\x00x",
                            "\xE2\x80\xA7", "\xE2\x81\xA0", "\xC2\x84", "\xE3\x80", "\x1C"}) {
    // As a C string "\x00x" reads as empty, so the NUL case is built as an explicit one-byte
    // string.
    const std::string s = other[0] == '\0' ? std::string(1, '\0') : std::string(other);
    EXPECT_EQ(text::trim_white_space(s), s) << testing::PrintToString(s);
  }
}

TEST(ToLower, UnicodeLowerCasing) {
  const std::pair<std::string, std::string> cases[] = {
      {"INBOX", "inbox"},
      {"Conversations", "conversations"},
      {"\xC3\x84\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xB6\xC3\xBC"},  // ÄÖÜ
      {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},                  // ΣΑ, root locale
      {"\xC4\xB0", "i\xCC\x87"},                                 // İ: full mapping
      {"a\xFF" "B", "a\xEF\xBF\xBD" "b"},                        // ill-formed byte
      {"", ""},
  };
  // Some expected outputs differ in byte length from their inputs, so the tests compare whole
  // strings and not byte by byte.
  for (const auto& [input, expected] : cases) EXPECT_EQ(text::to_lower(input), expected);
}

TEST(EqualsIgnoringAsciiCase, OnlyAsciiLettersFold) {
  EXPECT_TRUE(text::equals_ignoring_ascii_case("SORBENTA", "sorbenta"));
  EXPECT_TRUE(text::equals_ignoring_ascii_case("", ""));
  EXPECT_FALSE(text::equals_ignoring_ascii_case("inbox", "inbo"));
  EXPECT_FALSE(text::equals_ignoring_ascii_case("\xC3\x84", "\xC3\xA4"));
  // These differ only in bit 0x20, like a letter pair, so only a range check limited to A-Z keeps
  // them unequal.
  EXPECT_FALSE(text::equals_ignoring_ascii_case("@", "`"));  // 0x40 vs 0x60
}

TEST(JsonStringLiteral, Escapes) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://www.sorbenta.com/a?b=1", "\"https://www.sorbenta.com/a?b=1\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {std::string("\0\x01\x1F\x0B", 4), "\"\\u0000\\u0001\\u001f\\u000b\""},
      {"\x7F/caf\xC3\xA9\xE2\x80\xA8", "\"\x7F/caf\xC3\xA9\xE2\x80\xA8\""},
      {"", "\"\""},
      {"');alert(1);('", "\"');alert(1);('\""},
      {"a\xFF\xE2\x80", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},  // ill-formed UTF-8
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(text::json_string_literal(input), expected) << testing::PrintToString(input);
  }
}

TEST(PercentEncodeUnreserved, KeepsOnlyUnreserved) {
  EXPECT_EQ(text::percent_encode_unreserved("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(text::percent_encode_unreserved("a b/c%d+e"), "a%20b%2Fc%25d%2Be");
  // An already encoded sequence is encoded again ('%' becomes %25), so encoding twice is not the
  // same as once.
  EXPECT_EQ(text::percent_encode_unreserved("a%2Fb"), "a%252Fb");
  EXPECT_EQ(text::percent_encode_unreserved("\xC3\xA9\xFF"), "%C3%A9%FF");
  EXPECT_EQ(text::percent_encode_unreserved(std::string(1, '\0')), "%00");
}

// The last two inputs are 8 and 16 ASCII bytes before the error, so is_valid_utf8's eight-byte
// ASCII scan ends exactly on a word boundary before the bad bytes.
TEST(Utf8, ReplacesIllFormedSequences) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc\xC3\xA9", "abc\xC3\xA9"},
      {"\xFF", "\xEF\xBF\xBD"},
      {"\xE2\x80", "\xEF\xBF\xBD"},                      // truncated: one U+FFFD
      {"\xE2\x80x", "\xEF\xBF\xBDx"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF0\x9F\x98\x80\xF4\x90\x80\x80",  // above U+10FFFF: four U+FFFD
       "\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong
      {"eight by\xFF", "eight by\xEF\xBF\xBD"},  // after a whole ASCII word
      {"sixteen bytes ..\xE2\x82\xAC\xE2\x82", "sixteen bytes ..\xE2\x82\xAC\xEF\xBF\xBD"},
  };
  for (const auto& [input, expected] : cases) {
    std::string out;
    text::append_utf8_replacing_errors(out, input);
    EXPECT_EQ(out, expected) << testing::PrintToString(input);
    // Validity must agree with whether replacing changed anything.
    EXPECT_EQ(text::is_valid_utf8(input), input == expected);
  }
}

TEST(Utf8, DecodesOneCodePointOrOneReplacementByte) {
  struct Case {
    std::string input;
    char32_t value;
    std::size_t length;
  };
  const Case cases[] = {
      {"a", U'a', 1},
      {"\xC3\xA9", U'\u00E9', 2},
      {"\xE2\x82\xAC", U'\u20AC', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"\xFF", U'\uFFFD', 1},
      {"\x80", U'\uFFFD', 1},              // stray continuation byte
      {"\xE2\x82", U'\uFFFD', 1},          // truncated
      {"\xC0\xAF", U'\uFFFD', 1},          // overlong
      {"\xE0\x9F\xBF", U'\uFFFD', 1},      // overlong
      {"\xED\xA0\x80", U'\uFFFD', 1},      // surrogate
      {"\xF4\x90\x80\x80", U'\uFFFD', 1},  // above U+10FFFF
  };
  for (const auto& [input, value, length] : cases) {
    // Decoding at position 1 after a prefix checks that the position is honoured. Here any
    // ill-formed input advances one byte, while append_utf8_replacing_errors replaces a whole
    // truncated sequence with a single U+FFFD.
    const text::DecodedCodePoint decoded = text::decode_utf8_code_point("x" + input, 1);
    EXPECT_EQ(decoded.value, value) << testing::PrintToString(input);
    EXPECT_EQ(decoded.length, length) << testing::PrintToString(input);
  }
}

}  // namespace
