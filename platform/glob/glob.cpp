/*
 * Compiles glob text into a list of elements over Unicode code points and matches text against
 * them. compile turns a run of "*" into one any-run element, "?" into any-one, "[...]" into a
 * bracket of ranges ("!" negates it), and every other code point into a literal. A stray "]", an
 * unclosed or empty bracket, or a reversed range is an error. matches decodes the text as UTF-8,
 * then compares literals directly or walks the elements with a single star backtrack point.
 */
#include "platform/glob/glob.h"

#include "platform/text/utf8.h"

namespace glob {
namespace {

std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> result;
  result.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const text::DecodedCodePoint d = text::decode_utf8_code_point(text, at);
    result.push_back(d.value);
    at += d.length;
  }
  return result;
}

bool element_matches(const Element& element, char32_t c) {
  switch (element.kind) {
    case Element::Kind::literal: return c == element.literal;
    case Element::Kind::any_one: return true;
    // matches handles any-run elements before calling here, so this case only serves as a
    // fallback.
    case Element::Kind::any_run: return false;
    case Element::Kind::bracket: {
      bool inside = false;
      for (const Range& range : element.ranges) {
        if (c >= range.first && c <= range.last) {
          inside = true;
          break;
        }
      }
      // Comparing with negated flips the answer for "[!...]": "[!a-c]" matches 'd' but not 'b'.
      return inside != element.negated;
    }
  }
  return false;
}

}  // namespace

std::expected<Pattern, CompileError> compile(std::string_view source) {
  Pattern pattern{std::string(source), {}};
  const std::vector<char32_t> cps = code_points(source);
  pattern.elements.reserve(cps.size());
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    if (c == U'*') {
      // A run of stars matches what one star matches.
      if (pattern.elements.empty() || pattern.elements.back().kind != Element::Kind::any_run) {
        pattern.elements.push_back(Element{Element::Kind::any_run, 0, false, {}});
      }
      continue;
    }
    if (c == U'?') {
      pattern.elements.push_back(Element{Element::Kind::any_one, 0, false, {}});
      continue;
    }
    // A "]" outside a bracket is an error; inside a bracket, the first one ends it.
    if (c == U']') return std::unexpected(CompileError{"unmatched ']' in glob \"" + std::string(source) + "\""});
    if (c != U'[') {
      pattern.elements.push_back(Element{Element::Kind::literal, c, false, {}});
      continue;
    }
    Element bracket{Element::Kind::bracket, 0, false, {}};
    std::size_t j = i + 1;
    // A "!" right after "[" negates, so "[!]" has no ranges and is rejected as empty.
    if (j < cps.size() && cps[j] == U'!') {
      bracket.negated = true;
      ++j;
    }
    bool closed = false;
    while (j < cps.size()) {
      // The first "]" always closes the bracket, so "[]a]" is an empty class, not one holding "]".
      if (cps[j] == U']') {
        closed = true;
        break;
      }
      const char32_t first = cps[j];
      char32_t last = first;
      // A "-" forms a range only when a non-"]" follows it: "[a-]" holds 'a' and '-', while
      // "[a-c]" holds one range.
      if (j + 2 < cps.size() && cps[j + 1] == U'-' && cps[j + 2] != U']') {
        last = cps[j + 2];
        if (last < first) {
          return std::unexpected(CompileError{"reversed range in glob \"" + std::string(source) + "\""});
        }
        j += 3;
      } else {
        j += 1;
      }
      bracket.ranges.push_back(Range{first, last});
    }
    if (!closed) return std::unexpected(CompileError{"unclosed '[' in glob \"" + std::string(source) + "\""});
    if (bracket.ranges.empty()) {
      return std::unexpected(CompileError{"empty class in glob \"" + std::string(source) + "\""});
    }
    pattern.elements.push_back(std::move(bracket));
    // i now sits on the closing "]", and the loop's ++i moves past it.
    i = j;
  }
  return pattern;
}

bool matches(const Pattern& pattern, std::string_view text) {
  const std::vector<Element>& elements = pattern.elements;
  // A pattern of literals only: compare the texts directly.
  bool literal_only = true;
  for (const Element& e : elements) literal_only = literal_only && e.kind == Element::Kind::literal;
  // For example, the pattern "main" matches "main", but "mainx" fails because at stops one byte
  // short of the text's size.
  if (literal_only) {
    std::size_t at = 0;
    for (const Element& e : elements) {
      // Text shorter than the pattern fails here instead of decoding past its end.
      if (at >= text.size()) return false;
      const text::DecodedCodePoint d = text::decode_utf8_code_point(text, at);
      if (d.value != e.literal) return false;
      at += d.length;
    }
    return at == text.size();
  }
  const std::vector<char32_t> cps = code_points(text);
  // Greedy matching with one backtrack point: the latest "*" and the text
  // position it was last tried against.
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = elements.size();
  std::size_t star_text = 0;
  while (t < cps.size()) {
    // Records the star as the backtrack point, first trying it against no characters.
    if (p < elements.size() && elements[p].kind == Element::Kind::any_run) {
      star = p++;
      star_text = t;
      continue;
    }
    if (p < elements.size() && element_matches(elements[p], cps[t])) {
      ++p;
      ++t;
      continue;
    }
    // On a mismatch, retry after the latest star with one more character absorbed; "panel-*"
    // against "panel-2" ends with p=7 and succeeds, while against "panel" the loop stops at the
    // unmatched '-' and fails.
    if (star == elements.size()) return false;
    p = star + 1;
    t = ++star_text;
  }
  while (p < elements.size() && elements[p].kind == Element::Kind::any_run) ++p;
  // Stars left at the end match empty text, so "a*" matches "a".
  return p == elements.size();
}

}  // namespace glob
