#include "platform/text/text.h"

#include <unicode/ucasemap.h>

#include <cstdint>

#include "platform/text/utf8.h"

namespace text {

namespace {

// Byte length of the White_Space code point that `input` starts with, or 0.
std::size_t leading_white_space_length(std::string_view s) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  if ((b0 >= 0x09 && b0 <= 0x0D) || b0 == 0x20) return 1;
  if (s.size() >= 2 && b0 == 0xC2) {
    const auto b1 = static_cast<unsigned char>(s[1]);
    return (b1 == 0x85 || b1 == 0xA0) ? 2 : 0;  // U+0085, U+00A0
  }
  if (s.size() < 3) return 0;
  const auto b1 = static_cast<unsigned char>(s[1]);
  const auto b2 = static_cast<unsigned char>(s[2]);
  if (b0 == 0xE1) return (b1 == 0x9A && b2 == 0x80) ? 3 : 0;  // U+1680
  if (b0 == 0xE3) return (b1 == 0x80 && b2 == 0x80) ? 3 : 0;  // U+3000
  if (b0 != 0xE2) return 0;
  if (b1 == 0x80) {
    // U+2000..U+200A, U+2028, U+2029, U+202F
    return ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF) ? 3 : 0;
  }
  return (b1 == 0x81 && b2 == 0x9F) ? 3 : 0;  // U+205F
}

// Byte length of the White_Space code point that `input` ends with, or 0.
std::size_t trailing_white_space_length(std::string_view s) {
  for (std::size_t length = 1; length <= 3 && length <= s.size(); ++length) {
    if (leading_white_space_length(s.substr(s.size() - length)) == length) return length;
  }
  return 0;
}

const UCaseMap* root_case_map() {
  static const UCaseMap* const map = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* created = ucasemap_open("", 0, &status);
    return U_SUCCESS(status) ? created : nullptr;
  }();
  return map;
}

constexpr char upper_hex[] = "0123456789ABCDEF";
constexpr char lower_hex[] = "0123456789abcdef";

}  // namespace

std::string_view trim_white_space(std::string_view input) {
  while (const std::size_t n = leading_white_space_length(input)) input.remove_prefix(n);
  while (const std::size_t n = trailing_white_space_length(input)) input.remove_suffix(n);
  return input;
}

std::string to_lower(std::string_view input) {
  std::string source;
  input = with_utf8_errors_replaced(input, source);
  std::string result;
  const UCaseMap* map = root_case_map();
  if (map != nullptr && input.size() <= 0x7FFFFFFF / 4) {
    // Lower-casing rarely changes a UTF-8 text's length; try the input's
    // size first and the size ICU asks for second.
    result.resize(input.size() + 16);
    for (int attempt = 0; attempt < 2; ++attempt) {
      UErrorCode status = U_ZERO_ERROR;
      const int32_t length =
          ucasemap_utf8ToLower(map, result.data(), static_cast<int32_t>(result.size()),
                               input.data(), static_cast<int32_t>(input.size()), &status);
      if (status == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(static_cast<std::size_t>(length));
        continue;
      }
      if (U_FAILURE(status)) break;
      result.resize(static_cast<std::size_t>(length));
      return result;
    }
  }
  // ICU unavailable or the text too long for it: fold ASCII letters only.
  result.assign(input);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Texts equal to the byte (a parsed URL's lower-cased host against a
  // lower-case name, the common case) need no folding.
  if (a == b) return true;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string json_string_literal(std::string_view input) {
  // A JSON text is Unicode: ill-formed UTF-8 is read as U+FFFD.
  std::string source;
  input = with_utf8_errors_replaced(input, source);
  std::string out;
  out.reserve(input.size() + 2);
  out.push_back('"');
  for (const char c : input) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out.push_back(lower_hex[byte >> 4]);
          out.push_back(lower_hex[byte & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string percent_encode_unreserved(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (const char c : input) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(upper_hex[byte >> 4]);
      out.push_back(upper_hex[byte & 0xF]);
    }
  }
  return out;
}

}  // namespace text
