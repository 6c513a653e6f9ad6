#include "platform/url/percent_encoding.h"

#include <array>
#include <cstdint>

namespace url {

namespace {

constexpr std::uint8_t bit(EncodeSet set) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(set));
}

// One byte per input byte, one bit per percent-encode set. Each set is the
// one before it plus a few code points, as the WHATWG URL Standard builds
// them; every byte of a non-ASCII code point is in every set.
constexpr std::array<std::uint8_t, 256> make_sets() {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const bool c0_control = b < 0x20 || b > 0x7E;
    const bool fragment = c0_control || b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
    const bool query = c0_control || b == ' ' || b == '"' || b == '#' || b == '<' || b == '>';
    const bool special_query = query || b == '\'';
    const bool path = query || b == '?' || b == '^' || b == '`' || b == '{' || b == '}';
    const bool userinfo = path || b == '/' || b == ':' || b == ';' || b == '=' || b == '@' ||
                          (b >= '[' && b <= ']') || b == '|';
    const bool component = userinfo || (b >= '$' && b <= '&') || b == '+' || b == ',';
    const bool form = component || b == '!' || (b >= '\'' && b <= ')') || b == '~';
    std::uint8_t bits = 0;
    if (c0_control) bits |= bit(EncodeSet::c0_control);
    if (fragment) bits |= bit(EncodeSet::fragment);
    if (query) bits |= bit(EncodeSet::query);
    if (special_query) bits |= bit(EncodeSet::special_query);
    if (path) bits |= bit(EncodeSet::path);
    if (userinfo) bits |= bit(EncodeSet::userinfo);
    if (component) bits |= bit(EncodeSet::component);
    if (form) bits |= bit(EncodeSet::application_x_www_form_urlencoded);
    table[static_cast<std::size_t>(b)] = bits;
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> sets = make_sets();
constexpr char upper_hex[] = "0123456789ABCDEF";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool in_encode_set(unsigned char byte, EncodeSet set) { return (sets[byte] & bit(set)) != 0; }

void percent_encode_append(std::string& out, std::string_view input, EncodeSet set,
                           bool space_as_plus) {
  const std::uint8_t mask = bit(set);
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto byte = static_cast<unsigned char>(input[i]);
    const bool plus = space_as_plus && byte == ' ';
    if (!plus && (sets[byte] & mask) == 0) continue;
    out.append(input, run_start, i - run_start);
    run_start = i + 1;
    if (plus) {
      out.push_back('+');
    } else {
      const char escape[3] = {'%', upper_hex[byte >> 4], upper_hex[byte & 0xF]};
      out.append(escape, 3);
    }
  }
  out.append(input, run_start, input.size() - run_start);
}

std::string percent_encode(std::string_view input, EncodeSet set, bool space_as_plus) {
  std::string out;
  out.reserve(input.size());
  percent_encode_append(out, input, set, space_as_plus);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char c = input[i];
    if (c == '%' && input.size() - i >= 3) {
      const int high = hex_value(input[i + 1]);
      const int low = hex_value(input[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace url
