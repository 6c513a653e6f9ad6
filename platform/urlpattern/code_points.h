#pragma once
// Code points of UTF-8 text for the pattern-string algorithms, which the
// WHATWG URL Pattern Standard writes over code points. Positions are byte
// offsets; an invalid byte reads as U+FFFD and advances by one.

#include <cstddef>
#include <string>
#include <string_view>

namespace urlpattern {

struct CodePoint {
  char32_t value;
  std::size_t length;  // bytes it occupies in the input
};

CodePoint decode_code_point(std::string_view input, std::size_t position);
void append_code_point(std::string& out, char32_t code_point);

// The standard's "is a valid name code point": IdentifierStart for the
// first code point of a name, IdentifierPart for the others.
bool is_valid_name_code_point(char32_t code_point, bool first);

}  // namespace urlpattern
