#include "platform/url/percent_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/url/byte_classes.h"

namespace url {

namespace {

using detail::byte_classes;

constexpr char upper_hex[] = "0123456789ABCDEF";

// The first position from `from` on whose byte is in `set`, or the end.
std::size_t find_encoded_byte(std::string_view input, std::size_t from, EncodeSet set) {
  if (set != EncodeSet::c0_control) {
    return detail::find_class(input, from, detail::encode_set_bit(set));
  }
  // The C0 control set (opaque paths, such as a data: URL's) is tested eight
  // bytes at a time.
  std::size_t i = from;
  for (; i + 8 <= input.size(); i += 8) {
    if (detail::has_c0_control_encoded_byte(detail::load_word(input.data() + i)) != 0) break;
  }
  for (; i < input.size(); ++i) {
    const auto byte = static_cast<unsigned char>(input[i]);
    if (byte < 0x20 || byte > 0x7E) return i;
  }
  return input.size();
}

// How each byte is written under one percent-encode set: up to three
// characters, then their count.
using Written = std::array<char, 4>;
using WrittenTable = std::array<Written, 256>;

constexpr WrittenTable make_written_table(std::uint16_t mask, bool space_as_plus) {
  WrittenTable table{};
  for (unsigned b = 0; b < 256; ++b) {
    if (space_as_plus && b == ' ' && (byte_classes[b] & mask) != 0) {
      table[b] = {'+', 0, 0, 1};
    } else if ((byte_classes[b] & mask) != 0) {
      table[b] = {'%', upper_hex[b >> 4], upper_hex[b & 0xF], 3};
    } else {
      table[b] = {static_cast<char>(b), 0, 0, 1};
    }
  }
  return table;
}

// One table per set, in EncodeSet order, then the same with '+' for a space.
constexpr std::size_t set_count = 8;
constexpr std::array<WrittenTable, 2 * set_count> written_tables = [] {
  std::array<WrittenTable, 2 * set_count> tables{};
  for (unsigned set = 0; set < set_count; ++set) {
    const std::uint16_t mask = detail::encode_set_bit(static_cast<EncodeSet>(set));
    tables[set] = make_written_table(mask, false);
    tables[set_count + set] = make_written_table(mask, true);
  }
  return tables;
}();

// Writes `input` to `out` as `table` says, straight into the string's
// storage: the lengths are added up first so that `out` grows once, by what
// it needs. Every byte stores four characters and moves on by its length, so
// that mixed text takes no branch per byte; three spare bytes at the end take
// the last store. (std::string::resize_and_overwrite would spare the fill,
// but libstdc++ 12 sets a wrong size when it has to reallocate.)
void append_with_escapes(std::string& out, std::string_view input, const WrittenTable& table) {
  const auto* p = reinterpret_cast<const unsigned char*>(input.data());
  std::size_t length = 0;
  for (std::size_t i = 0; i < input.size(); ++i) length += static_cast<std::size_t>(table[p[i]][3]);
  const std::size_t start = out.size();
  out.resize(start + length + 3);
  char* to = out.data() + start;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const Written& written = table[p[i]];
    std::memcpy(to, written.data(), 4);
    to += written[3];
  }
  out.resize(start + length);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool in_encode_set(unsigned char byte, EncodeSet set) {
  return (byte_classes[byte] & detail::encode_set_bit(set)) != 0;
}

void percent_encode_append(std::string& out, std::string_view input, EncodeSet set,
                           bool space_as_plus) {
  // Runs of bytes outside the set are copied whole; from each byte in the
  // set on, a stretch of up to 256 bytes is written with its escapes.
  constexpr std::size_t stretch = 256;
  const WrittenTable& table =
      written_tables[(space_as_plus ? set_count : 0) + static_cast<std::size_t>(set)];
  std::size_t i = 0;
  while (i < input.size()) {
    const std::size_t run_end = find_encoded_byte(input, i, set);
    out.append(input, i, run_end - i);
    if (run_end == input.size()) break;
    const std::size_t stretch_end = std::min(input.size(), run_end + stretch);
    append_with_escapes(out, input.substr(run_end, stretch_end - run_end), table);
    i = stretch_end;
  }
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
