#include "platform/text/utf8.h"

#include <cstdint>
#include <cstring>

namespace text {

namespace {

struct SequenceScan {
  std::size_t length;  // the lead byte and the continuation bytes within bounds
  bool complete;       // all the bytes the lead byte needs were there and in bounds
};

// The UTF-8 decoder of the WHATWG Encoding Standard over the sequence at the
// start of non-empty `input`: the lead byte sets how many continuation bytes
// are needed and the bounds of the first one; the rest lie in 0x80..0xBF.
// An ill-formed sequence spans the bytes read before the first one out of
// bounds (at least the lead byte), and one U+FFFD replaces them.
SequenceScan scan_sequence(std::string_view input) {
  const auto lead = static_cast<unsigned char>(input[0]);
  if (lead < 0x80) return {1, true};
  std::size_t needed = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
    needed = 2;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
    needed = 3;
  } else {
    return {1, false};
  }
  std::size_t i = 1;
  for (; i <= needed && i < input.size(); ++i) {
    const auto byte = static_cast<unsigned char>(input[i]);
    if (byte < lower || byte > upper) break;
    lower = 0x80;
    upper = 0xBF;
  }
  return {i, i == needed + 1};
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view input) {
  if (input.empty()) return 0;
  const SequenceScan scan = scan_sequence(input);
  return scan.complete ? scan.length : 0;
}

DecodedCodePoint decode_utf8_code_point(std::string_view input, std::size_t position) {
  const auto lead = static_cast<unsigned char>(input[position]);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = utf8_sequence_length(input.substr(position));
  if (length == 0) return {U'\uFFFD', 1};
  // The lead byte keeps 7 - length bits of the value; each continuation
  // byte adds six.
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    value = (value << 6) | (static_cast<unsigned char>(input[position + i]) & 0x3F);
  }
  return {value, length};
}

bool is_valid_utf8(std::string_view input) {
  const auto* p = reinterpret_cast<const unsigned char*>(input.data());
  const std::size_t n = input.size();
  std::size_t i = 0;
  while (i < n) {
    // ASCII, the common case, eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, sizeof word);
      if ((word & 0x8080808080808080u) != 0) break;
      i += 8;
    }
    if (i == n) break;
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const SequenceScan scan = scan_sequence(input.substr(i));
    if (!scan.complete) return false;
    i += scan.length;
  }
  return true;
}

void append_utf8_replacing_errors(std::string& out, std::string_view input) {
  std::size_t i = 0;
  while (i < input.size()) {
    std::size_t run = i;
    while (run < input.size() && static_cast<unsigned char>(input[run]) < 0x80) ++run;
    out.append(input, i, run - i);
    i = run;
    if (i == input.size()) break;
    const SequenceScan scan = scan_sequence(input.substr(i));
    if (scan.complete) {
      out.append(input, i, scan.length);
    } else {
      out.append(replacement_character);
    }
    i += scan.length;
  }
}

std::string_view with_utf8_errors_replaced(std::string_view input, std::string& storage) {
  if (is_valid_utf8(input)) return input;
  storage.clear();
  append_utf8_replacing_errors(storage, input);
  return storage;
}

}  // namespace text
