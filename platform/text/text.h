#pragma once
// Text helpers the application applies to text from outside.

#include <string>
#include <string_view>

namespace text {

// `input` without the Unicode White_Space code points (U+0009..U+000D, U+0020,
// U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F,
// U+3000) at either end. A sub-range of the input; allocates nothing.
std::string_view trim_white_space(std::string_view input);

// Unicode lower-casing (full case mapping, root locale). Invalid UTF-8 is
// kept as U+FFFD.
std::string to_lower(std::string_view input);

// ASCII-case-insensitive equality (A-Z equal a-z, every other byte equal).
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// A JSON string literal with its quotation marks: '"' and '\\' escaped, the
// five short escapes \b \t \n \f \r, other controls below U+0020 as \u00xx
// in lower-case hexadecimal, everything else ("/" and non-ASCII included)
// unchanged. Ill-formed UTF-8 is written as U+FFFD.
std::string json_string_literal(std::string_view input);

// Every byte that is not an ASCII letter, digit, '-', '.', '_' or '~' becomes
// '%' and two upper-case hexadecimal digits (the RFC 3986 unreserved set kept).
std::string percent_encode_unreserved(std::string_view input);

}  // namespace text
