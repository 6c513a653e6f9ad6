// Host parsing and serialising: domains (domain to ASCII through ICU's UTS #46
// implementation), IPv4 addresses with their numeric forms, IPv6 addresses
// and opaque hosts, following the WHATWG URL Standard step by step.

#include "platform/url/host.h"

#include <unicode/uidna.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/text/utf8.h"
#include "platform/url/byte_classes.h"
#include "platform/url/percent_encoding.h"

namespace url {

namespace {

using detail::HostKind;

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_hex_digit(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// U+0000, tab, LF, CR, space, # / : < > ? @ [ \ ] ^ |
constexpr std::string_view forbidden_host_code_points{"\0\t\n\r #/:<>?@[\\]^|", 17};

// Per byte: 1 for a forbidden host code point, 2 for a forbidden domain code
// point (a forbidden host code point, a C0 control, '%' or DEL).
constexpr std::array<std::uint8_t, 256> forbidden = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned c = 0; c < 256; ++c) {
    const bool host =
        forbidden_host_code_points.find(static_cast<char>(c)) != std::string_view::npos;
    const bool domain = host || c <= 0x1F || c == '%' || c == 0x7F;
    table[c] = static_cast<std::uint8_t>((host ? 1 : 0) | (domain ? 2 : 0));
  }
  return table;
}();

bool is_forbidden_host_code_point(unsigned char c) { return (forbidden[c] & 1) != 0; }
bool is_forbidden_domain_code_point(unsigned char c) { return (forbidden[c] & 2) != 0; }

// ---- IDNA -----------------------------------------------------------------

// The UTS #46 processors for domain parser ToASCII: CheckBidi, CheckJoiners
// and nontransitional processing always; UseSTD3ASCIIRules only when strict.
// ICU always checks hyphens and DNS lengths; the non-strict caller ignores
// those errors below, which is what CheckHyphens = false and
// VerifyDnsLength = false ask for.
UIDNA* open_uts46(std::uint32_t options) {
  UErrorCode status = U_ZERO_ERROR;
  UIDNA* idna = uidna_openUTS46(options, &status);
  return U_SUCCESS(status) ? idna : nullptr;
}

// Opened once and kept for the life of the process; ICU allows concurrent use.
const UIDNA* idna_processor(bool be_strict) {
  constexpr std::uint32_t options = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                    UIDNA_NONTRANSITIONAL_TO_ASCII |
                                    UIDNA_NONTRANSITIONAL_TO_UNICODE;
  static const UIDNA* const lenient = open_uts46(options);
  static const UIDNA* const strict = open_uts46(options | UIDNA_USE_STD3_RULES);
  return be_strict ? strict : lenient;
}

constexpr std::uint32_t hyphen_and_length_errors =
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4 |
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

// With CheckHyphens = false a label must not begin with "xn--" once it is
// decoded. ICU 72 knows only the hyphen checks of CheckHyphens = true, which
// it reports as UIDNA_ERROR_HYPHEN_3_4 for such a label, so when that error
// comes up the decoded labels of `ascii` are looked at.
bool has_decoded_label_beginning_with_xn(const UIDNA* idna, std::string_view ascii) {
  std::string decoded(ascii.size() * 4 + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  const int32_t length =
      uidna_nameToUnicodeUTF8(idna, ascii.data(), static_cast<int32_t>(ascii.size()),
                              decoded.data(), static_cast<int32_t>(decoded.size()), &info, &status);
  if (U_FAILURE(status)) return true;
  decoded.resize(static_cast<std::size_t>(length));
  std::string_view rest = decoded;
  for (;;) {
    if (rest.starts_with("xn--")) return true;
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return false;
    rest.remove_prefix(dot + 1);
  }
}

// One call of ICU's ToASCII: the result, every error ICU reported, and
// whether the result stands once the errors that domain parser ToASCII does
// not ask for are set aside.
struct ToAsciiRun {
  bool ok = false;
  std::uint32_t errors = 0;
  std::string ascii;
};

ToAsciiRun run_to_ascii(const UIDNA* idna, std::string_view domain, bool be_strict) {
  ToAsciiRun run;
  run.ascii.assign(domain.size() * 2 + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length = uidna_nameToASCII_UTF8(
        idna, domain.data(), static_cast<int32_t>(domain.size()), run.ascii.data(),
        static_cast<int32_t>(run.ascii.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      run.ascii.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    if (U_FAILURE(status)) return run;
    run.errors = info.errors;
    run.ascii.resize(static_cast<std::size_t>(length));
    const std::uint32_t relevant =
        be_strict ? info.errors : info.errors & ~hyphen_and_length_errors;
    run.ok = relevant == 0 && (be_strict || (info.errors & UIDNA_ERROR_HYPHEN_3_4) == 0 ||
                               !has_decoded_label_beginning_with_xn(idna, run.ascii));
    return run;
  }
  return run;
}

// ICU rewrites its whole output for each label it converts, so one call on a
// long domain takes time in the square of its length. A long domain is
// therefore converted in chunks of whole labels (mapping and normalisation
// never reach across a '.'), joined by '.'. The one check that spans the whole
// domain is the Bidi rule: when any label holds a right-to-left character,
// every label must satisfy it. Two probes per chunk put it back together: the
// chunk followed by the label "1" fails the rule exactly when the chunk holds
// a right-to-left character, and followed by the label U+05D0 (which itself
// satisfies the rule) exactly when one of its labels breaks the rule.
std::optional<std::string> chunked_to_ascii(const UIDNA* idna, std::string_view domain,
                                            bool be_strict, std::size_t chunk_length) {
  std::string result;
  std::vector<std::string_view> chunks;
  bool right_to_left = false;
  auto probe = [&](std::string_view chunk, std::string_view label) {
    std::string text(chunk);
    if (!text.ends_with('.')) text.push_back('.');
    text.append(label);
    return (run_to_ascii(idna, text, be_strict).errors & UIDNA_ERROR_BIDI) != 0;
  };
  for (std::size_t start = 0; start <= domain.size();) {
    std::size_t end = domain.size();
    if (start + chunk_length < domain.size()) {
      end = domain.find('.', start + chunk_length);
      // A trailing '.' stays with the last chunk.
      if (end == std::string_view::npos || end + 1 == domain.size()) end = domain.size();
    }
    const std::string_view chunk = domain.substr(start, end - start);
    ToAsciiRun run = run_to_ascii(idna, chunk, be_strict);
    if (!run.ok) return std::nullopt;
    if (start != 0) result.push_back('.');
    result.append(run.ascii);
    right_to_left = right_to_left || probe(chunk, "1");
    chunks.push_back(chunk);
    start = end + 1;
  }
  if (right_to_left) {
    for (const std::string_view chunk : chunks) {
      if (probe(chunk, "\xD7\x90")) return std::nullopt;
    }
  }
  if (be_strict) {
    // VerifyDnsLength over the whole domain; each label was checked in its chunk.
    std::string_view name = result;
    if (name.ends_with('.')) name.remove_suffix(1);
    if (name.empty() || name.size() > 253) return std::nullopt;
  }
  return result;
}

bool is_ascii(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Per byte: 1 for a byte that a plain ASCII domain may hold (not '%', not a
// forbidden domain code point, not non-ASCII), else 0.
constexpr std::array<std::uint8_t, 256> plain_domain_bytes = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned c = 0; c < 0x80; ++c) table[c] = c != '%' && (forbidden[c] & 2) == 0;
  return table;
}();

bool is_plain_ascii_domain(std::string_view input) {
  const auto* p = reinterpret_cast<const unsigned char*>(input.data());
  const std::size_t n = input.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const unsigned all = plain_domain_bytes[p[i]] & plain_domain_bytes[p[i + 1]] &
                         plain_domain_bytes[p[i + 2]] & plain_domain_bytes[p[i + 3]] &
                         plain_domain_bytes[p[i + 4]] & plain_domain_bytes[p[i + 5]] &
                         plain_domain_bytes[p[i + 6]] & plain_domain_bytes[p[i + 7]];
    if (all == 0) return false;
  }
  for (; i < n; ++i) {
    if (plain_domain_bytes[p[i]] == 0) return false;
  }
  return true;
}

// Steps 4-7 of the host parser for a domain of ASCII bytes without '%' or a
// forbidden domain code point: percent-decoding and UTF-8 decoding leave such
// a domain as it is, and the domain parser only lower-cases it. Appends it
// and returns true; for any other input returns false and leaves `out` as it
// was.
bool append_plain_ascii_domain(std::string& out, std::string_view input) {
  if (input.empty() || !is_plain_ascii_domain(input)) return false;
  const std::size_t start = out.size();
  out.append(input);
  detail::ascii_lower_in_place(out.data() + start, input.size());
  return true;
}

// The domain parser with beStrict = false, appending to `out`.
std::expected<void, ParseError> append_domain(std::string& out, std::string_view domain) {
  const std::size_t start = out.size();
  if (is_ascii(domain)) {
    // An ASCII domain is lower-cased whatever Unicode ToASCII would say.
    out.append(domain);
  } else {
    std::optional<std::string> result = detail::unicode_to_ascii(domain, false);
    if (!result) return std::unexpected(ParseError::invalid_domain);
    out.append(*result);
  }
  if (out.size() == start) return std::unexpected(ParseError::invalid_domain);
  for (std::size_t i = start; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (is_forbidden_domain_code_point(c)) {
      out.resize(start);
      return std::unexpected(ParseError::invalid_domain);
    }
    if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
  }
  return {};
}

// ---- IPv4 -----------------------------------------------------------------

// The IPv4 number parser (its validation flag is not needed). The value is
// saturated at 2^40, far above any valid part.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  if (input.empty()) return 0;
  constexpr std::uint64_t saturation = std::uint64_t{1} << 40;
  std::uint64_t value = 0;
  for (const char c : input) {
    unsigned digit = 0;
    if (radix == 16) {
      if (!is_ascii_hex_digit(c)) return std::nullopt;
      digit = static_cast<unsigned>(hex_value(c));
    } else {
      if (c < '0' || c > (radix == 8 ? '7' : '9')) return std::nullopt;
      digit = static_cast<unsigned>(c - '0');
    }
    if (value < saturation) value = value * radix + digit;
  }
  return value < saturation ? value : saturation;
}

// The ends in a number checker.
bool ends_in_a_number(std::string_view input) {
  if (!input.empty() && input.back() == '.') input.remove_suffix(1);
  // A number ends in a hexadecimal digit, or is "0x": most domains end in a
  // letter that is neither, and are done with here.
  if (!input.empty() && !is_ascii_hex_digit(input.back()) && input.back() != 'x' &&
      input.back() != 'X') {
    return false;
  }
  const std::size_t dot = input.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  if (!last.empty()) {
    bool all_digits = true;
    for (const char c : last) all_digits = all_digits && is_ascii_digit(c);
    if (all_digits) return true;
  }
  return parse_ipv4_number(last).has_value();
}

// The IPv4 parser.
std::expected<std::uint32_t, ParseError> parse_ipv4(std::string_view input) {
  std::array<std::string_view, 4> parts;
  std::size_t count = 0;
  // Strictly split on '.', dropping one trailing empty part.
  std::string_view rest = input;
  if (!rest.empty() && rest.back() == '.' && rest.size() > 1) rest.remove_suffix(1);
  for (;;) {
    const std::size_t dot = rest.find('.');
    if (count == 4) return std::unexpected(ParseError::invalid_ipv4);
    parts[count++] = rest.substr(0, dot);
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  std::array<std::uint64_t, 4> numbers{};
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<std::uint64_t> number = parse_ipv4_number(parts[i]);
    if (!number) return std::unexpected(ParseError::invalid_ipv4);
    numbers[i] = *number;
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::unexpected(ParseError::invalid_ipv4);
  }
  if (numbers[count - 1] >= (std::uint64_t{1} << (8 * (5 - count)))) {
    return std::unexpected(ParseError::invalid_ipv4);
  }
  std::uint64_t ipv4 = numbers[count - 1];
  for (std::size_t counter = 0; counter + 1 < count; ++counter) {
    ipv4 += numbers[counter] << (8 * (3 - counter));
  }
  return static_cast<std::uint32_t>(ipv4);
}

void append_decimal(std::string& out, unsigned value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out.push_back(digits[--n]);
}

void append_ipv4(std::string& out, std::uint32_t address) {
  for (int i = 3; i >= 0; --i) {
    append_decimal(out, (address >> (8 * i)) & 0xFF);
    if (i != 0) out.push_back('.');
  }
}

// ---- IPv6 -----------------------------------------------------------------

using Ipv6Address = std::array<std::uint16_t, 8>;

// The IPv6 parser.
std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
  Ipv6Address address{};
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  const std::size_t n = input.size();
  auto c = [&](std::size_t at) -> int {
    return at < n ? static_cast<unsigned char>(input[at]) : -1;
  };
  if (c(pointer) == ':') {
    if (c(pointer + 1) != ':') return std::nullopt;
    pointer += 2;
    ++piece_index;
    compress = piece_index;
  }
  while (c(pointer) != -1) {
    if (piece_index == 8) return std::nullopt;
    if (c(pointer) == ':') {
      if (compress) return std::nullopt;
      ++pointer;
      ++piece_index;
      compress = piece_index;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && pointer < n && is_ascii_hex_digit(input[pointer])) {
      value = value * 0x10 + static_cast<unsigned>(hex_value(input[pointer]));
      ++pointer;
      ++length;
    }
    if (c(pointer) == '.') {
      if (length == 0) return std::nullopt;
      pointer -= length;
      if (piece_index > 6) return std::nullopt;
      int numbers_seen = 0;
      while (c(pointer) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (c(pointer) == '.' && numbers_seen < 4) {
            ++pointer;
          } else {
            return std::nullopt;
          }
        }
        if (pointer >= n || !is_ascii_digit(input[pointer])) return std::nullopt;
        while (pointer < n && is_ascii_digit(input[pointer])) {
          const int number = input[pointer] - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++pointer;
        }
        address[piece_index] =
            static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (c(pointer) == ':') {
      ++pointer;
      if (c(pointer) == -1) return std::nullopt;
    } else if (c(pointer) != -1) {
      return std::nullopt;
    }
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  if (compress) {
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return std::nullopt;
  }
  return address;
}

// Finds the IPv6 address compressed piece index: the first longest run of
// two or more zero pieces, or none.
std::optional<std::size_t> compressed_piece_index(const Ipv6Address& address) {
  std::optional<std::size_t> longest_index;
  std::size_t longest_size = 1;
  std::optional<std::size_t> found_index;
  std::size_t found_size = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    if (address[i] != 0) {
      if (found_size > longest_size) {
        longest_index = found_index;
        longest_size = found_size;
      }
      found_index.reset();
      found_size = 0;
    } else {
      if (!found_index) found_index = i;
      ++found_size;
    }
  }
  if (found_size > longest_size) return found_index;
  return longest_index;
}

void append_ipv6(std::string& out, const Ipv6Address& address) {
  constexpr char hex[] = "0123456789abcdef";
  const std::optional<std::size_t> compress = compressed_piece_index(address);
  bool ignore0 = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (compress == i) {
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    const unsigned piece = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (piece >> shift) & 0xF;
      if (digit != 0 || started || shift == 0) {
        out.push_back(hex[digit]);
        started = true;
      }
    }
    if (i != 7) out.push_back(':');
  }
}

// ---- Opaque hosts ---------------------------------------------------------

// Per byte: 1 for a byte that an opaque host takes as it is (neither a
// forbidden host code point nor in the C0 control percent-encode set).
constexpr std::array<std::uint8_t, 256> plain_opaque_host_bytes = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned c = 0x20; c < 0x7F; ++c) table[c] = (forbidden[c] & 1) == 0;
  return table;
}();

std::expected<void, ParseError> append_opaque_host(std::string& out, std::string_view input) {
  // Most opaque hosts are plain words, checked eight bytes at a time and
  // copied whole.
  const auto* p = reinterpret_cast<const unsigned char*>(input.data());
  std::size_t i = 0;
  for (; i + 8 <= input.size(); i += 8) {
    const unsigned all = plain_opaque_host_bytes[p[i]] & plain_opaque_host_bytes[p[i + 1]] &
                         plain_opaque_host_bytes[p[i + 2]] & plain_opaque_host_bytes[p[i + 3]] &
                         plain_opaque_host_bytes[p[i + 4]] & plain_opaque_host_bytes[p[i + 5]] &
                         plain_opaque_host_bytes[p[i + 6]] & plain_opaque_host_bytes[p[i + 7]];
    if (all == 0) break;
  }
  while (i < input.size() && plain_opaque_host_bytes[p[i]] != 0) ++i;
  if (i == input.size()) {
    out.append(input);
    return {};
  }
  for (const char c : input) {
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
      return std::unexpected(ParseError::invalid_host);
    }
  }
  percent_encode_append(out, input, EncodeSet::c0_control);
  return {};
}

}  // namespace

namespace detail {

// Unicode ToASCII with the flags of domain parser ToASCII.
std::optional<std::string> unicode_to_ascii(std::string_view domain, bool be_strict,
                                            std::size_t long_domain, std::size_t chunk_length) {
  const UIDNA* idna = idna_processor(be_strict);
  if (idna == nullptr || domain.size() > 0x7FFFFFF) return std::nullopt;
  if (domain.size() > long_domain) return chunked_to_ascii(idna, domain, be_strict, chunk_length);
  ToAsciiRun run = run_to_ascii(idna, domain, be_strict);
  if (!run.ok) return std::nullopt;
  return std::move(run.ascii);
}

std::expected<HostKind, ParseError> append_host(std::string& out, std::string_view input,
                                                bool is_opaque) {
  const std::size_t start = out.size();
  // 1. An IPv6 address in brackets.
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::unexpected(ParseError::invalid_ipv6);
    const std::optional<Ipv6Address> address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::unexpected(ParseError::invalid_ipv6);
    out.push_back('[');
    append_ipv6(out, *address);
    out.push_back(']');
    return HostKind::ipv6;
  }
  // 2. Hosts of non-special URLs.
  if (is_opaque) {
    if (auto result = append_opaque_host(out, input); !result)
      return std::unexpected(result.error());
    return out.size() == start ? HostKind::empty : HostKind::opaque;
  }
  if (!append_plain_ascii_domain(out, input)) {
    // 4-5. Percent-decode, then UTF-8 decode without BOM (ill-formed bytes
    // become U+FFFD, which the domain parser refuses).
    std::string decoded;
    std::string_view domain = input;
    if (domain.find('%') != std::string_view::npos) {
      decoded = percent_decode(domain);
      domain = decoded;
    }
    std::string sanitised;
    domain = text::with_utf8_errors_replaced(domain, sanitised);
    // 6-7. Domain to ASCII.
    if (auto result = append_domain(out, domain); !result) return std::unexpected(result.error());
  }
  // 8. A domain that ends in a number is an IPv4 address or nothing.
  const std::string_view ascii_domain = std::string_view(out).substr(start);
  if (ends_in_a_number(ascii_domain)) {
    const std::expected<std::uint32_t, ParseError> ipv4 = parse_ipv4(ascii_domain);
    out.resize(start);
    if (!ipv4) return std::unexpected(ipv4.error());
    append_ipv4(out, *ipv4);
    return HostKind::ipv4;
  }
  return HostKind::domain;
}

}  // namespace detail

std::expected<std::string, ParseError> parse_host(std::string_view input, bool is_opaque) {
  std::string out;
  if (auto kind = detail::append_host(out, input, is_opaque); !kind) {
    return std::unexpected(kind.error());
  }
  return out;
}

std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain, bool be_strict) {
  std::string sanitised;
  domain = text::with_utf8_errors_replaced(domain, sanitised);
  if (be_strict) {
    std::optional<std::string> strict = detail::unicode_to_ascii(domain, true);
    if (!strict) return std::unexpected(ParseError::invalid_domain);
    return *std::move(strict);
  }
  std::string out;
  if (auto result = append_domain(out, domain); !result) return std::unexpected(result.error());
  return out;
}

}  // namespace url
