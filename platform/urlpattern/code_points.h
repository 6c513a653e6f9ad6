#pragma once
// Code points for the pattern-string algorithms, which the WHATWG URL
// Pattern Standard writes over code points. They read UTF-8 text with
// text::decode_utf8_code_point, at byte offsets.

#include <cstddef>
#include <string>
#include <string_view>

namespace urlpattern {

void append_code_point(std::string& out, char32_t code_point);

// The standard's "is a valid name code point": IdentifierStart for the
// first code point of a name, IdentifierPart for the others.
bool is_valid_name_code_point(char32_t code_point, bool first);

}  // namespace urlpattern
