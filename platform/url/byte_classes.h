#pragma once
// What each input byte means to the URL parser, as one table, and the scans
// that take runs of ordinary bytes at once (internal to the URL parser).
//
// A byte's class holds the percent-encode sets it belongs to (bits 0-7, in
// EncodeSet order) and the parser states whose runs it ends. A state that
// only appends the bytes of a run, or encodes them, finds the run's end with
// one of these scans instead of taking the bytes one by one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/url/percent_encoding.h"

namespace url::detail {

constexpr std::uint16_t encode_set_bit(EncodeSet set) {
  return static_cast<std::uint16_t>(1u << static_cast<unsigned>(set));
}

// Ends the authority state's run: @ / ? # and '\' (which ends it only in
// special URLs; the state itself tells).
inline constexpr std::uint16_t ends_authority_run = 1u << 8;
// Ends the host state's run: : [ ] / ? # '\'.
inline constexpr std::uint16_t ends_host_run = 1u << 9;
// Ends a path segment: / ? #.
inline constexpr std::uint16_t ends_path_segment = 1u << 10;
// '\', which ends a path segment in special URLs.
inline constexpr std::uint16_t backslash = 1u << 11;
// Not a scheme code point (ASCII alphanumeric, '+', '-' or '.').
inline constexpr std::uint16_t ends_scheme_run = 1u << 12;

// The percent-encode sets of the URL Standard. Each set is the one before it
// plus a few code points, as the standard builds them; every byte of a
// non-ASCII code point is in every set.
constexpr std::uint16_t encode_sets_of(int b) {
  const bool c0_control = b < 0x20 || b > 0x7E;
  const bool fragment = c0_control || b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
  const bool query = c0_control || b == ' ' || b == '"' || b == '#' || b == '<' || b == '>';
  const bool special_query = query || b == '\'';
  const bool path = query || b == '?' || b == '^' || b == '`' || b == '{' || b == '}';
  const bool userinfo = path || b == '/' || b == ':' || b == ';' || b == '=' || b == '@' ||
                        (b >= '[' && b <= ']') || b == '|';
  const bool component = userinfo || (b >= '$' && b <= '&') || b == '+' || b == ',';
  const bool form = component || b == '!' || (b >= '\'' && b <= ')') || b == '~';
  std::uint16_t bits = 0;
  if (c0_control) bits |= encode_set_bit(EncodeSet::c0_control);
  if (fragment) bits |= encode_set_bit(EncodeSet::fragment);
  if (query) bits |= encode_set_bit(EncodeSet::query);
  if (special_query) bits |= encode_set_bit(EncodeSet::special_query);
  if (path) bits |= encode_set_bit(EncodeSet::path);
  if (userinfo) bits |= encode_set_bit(EncodeSet::userinfo);
  if (component) bits |= encode_set_bit(EncodeSet::component);
  if (form) bits |= encode_set_bit(EncodeSet::application_x_www_form_urlencoded);
  return bits;
}

inline constexpr std::array<std::uint16_t, 256> byte_classes = [] {
  std::array<std::uint16_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    std::uint16_t bits = encode_sets_of(b);
    const auto is = [b](std::string_view bytes) {
      return bytes.find(static_cast<char>(b)) != std::string_view::npos;
    };
    if (is("@/?#\\")) bits |= ends_authority_run;
    if (is(":[]/?#\\")) bits |= ends_host_run;
    if (is("/?#")) bits |= ends_path_segment;
    if (b == '\\') bits |= backslash;
    if (!((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
          is("+-."))) {
      bits |= ends_scheme_run;
    }
    table[static_cast<std::size_t>(b)] = bits;
  }
  return table;
}();

inline std::uint16_t class_of(char byte) {
  return byte_classes[static_cast<unsigned char>(byte)];
}

inline bool any_has_class(const unsigned char* p, std::uint16_t mask) {
  const unsigned any = byte_classes[p[0]] | byte_classes[p[1]] | byte_classes[p[2]] |
                       byte_classes[p[3]] | byte_classes[p[4]] | byte_classes[p[5]] |
                       byte_classes[p[6]] | byte_classes[p[7]];
  return (any & mask) != 0;
}

// The first position from `from` on whose byte has a class in `mask`, or the
// end of `input`. Eight bytes are looked up and tested together.
inline std::size_t find_class(std::string_view input, std::size_t from, std::uint16_t mask) {
  const auto* p = reinterpret_cast<const unsigned char*>(input.data());
  const std::size_t n = input.size();
  std::size_t i = from;
  for (; i + 8 <= n; i += 8) {
    if (any_has_class(p + i, mask)) {
      while ((byte_classes[p[i]] & mask) == 0) ++i;
      return i;
    }
  }
  for (; i < n; ++i) {
    if ((byte_classes[p[i]] & mask) != 0) return i;
  }
  return n;
}

// ---- Word-at-a-time tests ---------------------------------------------------
// Eight bytes in a 64-bit word. Each test is non-zero when some byte of the
// word matches (and may also mark bytes after the first match), so a caller
// skips whole words that give zero and looks at the bytes of the others.

inline constexpr std::uint64_t every_byte_one = 0x0101010101010101u;
inline constexpr std::uint64_t every_byte_high = 0x8080808080808080u;

inline std::uint64_t load_word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Some ASCII byte of `word` is below `bound` (at most 0x80).
inline std::uint64_t has_byte_below(std::uint64_t word, std::uint8_t bound) {
  return (word - every_byte_one * bound) & ~word & every_byte_high;
}

inline std::uint64_t has_byte(std::uint64_t word, std::uint8_t byte) {
  return has_byte_below(word ^ (every_byte_one * byte), 1);
}

// Some byte of `word` is in the C0 control percent-encode set: below 0x20,
// or above 0x7E.
inline std::uint64_t has_c0_control_encoded_byte(std::uint64_t word) {
  return (word & every_byte_high) | has_byte_below(word, 0x20) | has_byte(word, 0x7F);
}

// The first position from `from` on that holds `a` or `b`, or the end.
inline std::size_t find_either(std::string_view input, std::size_t from, char a, char b) {
  const std::size_t n = input.size();
  std::size_t i = from;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t word = load_word(input.data() + i);
    if ((has_byte(word, static_cast<std::uint8_t>(a)) |
         has_byte(word, static_cast<std::uint8_t>(b))) != 0) {
      break;
    }
  }
  for (; i < n; ++i) {
    if (input[i] == a || input[i] == b) return i;
  }
  return n;
}

// ASCII-lower-cases eight ASCII bytes at once: a byte from 'A' to 'Z' gets
// 0x20 added (no byte below 0x80 carries into the next).
inline std::uint64_t ascii_lower_word(std::uint64_t word) {
  const std::uint64_t at_least_a = word + every_byte_one * (0x80 - 'A');
  const std::uint64_t above_z = word + every_byte_one * (0x80 - 'Z' - 1);
  return word | (((at_least_a & ~above_z) & every_byte_high) >> 2);
}

// ASCII-lower-cases `length` ASCII bytes in place.
inline void ascii_lower_in_place(char* text, std::size_t length) {
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const std::uint64_t word = ascii_lower_word(load_word(text + i));
    std::memcpy(text + i, &word, sizeof word);
  }
  for (; i < length; ++i) {
    if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] + 0x20);
  }
}

}  // namespace url::detail
