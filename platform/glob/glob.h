#pragma once
// Glob patterns over labels: literal characters, "*" (any run of code
// points, the empty one included), "?" (one code point) and bracket classes
// ("[abc]", "[a-z]", "[!a-z]" for the complement). Matching is
// case-sensitive and works on whole texts. A malformed pattern (an unclosed
// or empty class, a reversed range) does not compile.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace glob {

struct Range {
  char32_t first;
  char32_t last;
};

struct Element {
  enum class Kind : std::uint8_t { literal, any_one, any_run, bracket };
  Kind kind = Kind::literal;
  char32_t literal = 0;
  bool negated = false;       // bracket: matches code points outside `ranges`
  std::vector<Range> ranges;  // bracket only
};

struct Pattern {
  std::string source;
  std::vector<Element> elements;
};

struct CompileError {
  std::string message;
};

std::expected<Pattern, CompileError> compile(std::string_view source);

// Whether the whole of `text` matches. Time is bounded by the product of the
// two lengths and nothing recurses.
bool matches(const Pattern& pattern, std::string_view text);

}  // namespace glob
