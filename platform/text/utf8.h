#pragma once
// UTF-8 decoding with the replacement rules of the WHATWG Encoding Standard:
// every invalid or truncated sequence becomes one U+FFFD (the maximal
// subpart of an ill-formed sequence is replaced, then decoding resumes).

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// Length in bytes of the well-formed UTF-8 sequence at the start of `input`,
// or 0 when `input` is empty or does not start with one.
std::size_t utf8_sequence_length(std::string_view input);

struct DecodedCodePoint {
  char32_t value;
  std::size_t length;  // bytes it occupies in the input
};

// The code point that starts at byte `position` of `input` (which must be
// inside it). A byte that does not start a well-formed sequence reads as
// U+FFFD of length 1, so that decoding resumes at the next byte.
DecodedCodePoint decode_utf8_code_point(std::string_view input, std::size_t position);

// True when all of `input` is well-formed UTF-8.
bool is_valid_utf8(std::string_view input);

// Appends `input` to `out`, each ill-formed sequence replaced by U+FFFD.
void append_utf8_replacing_errors(std::string& out, std::string_view input);

// `input` itself when it is well-formed UTF-8; otherwise `storage`, set to
// `input` with each ill-formed sequence replaced by U+FFFD. The result may
// refer to either, so it lives no longer than both.
std::string_view with_utf8_errors_replaced(std::string_view input, std::string& storage);

}  // namespace text
