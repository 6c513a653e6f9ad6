// The application/x-www-form-urlencoded parser of the WHATWG URL Standard.

#include "platform/text/utf8.h"
#include "platform/url/percent_encoding.h"
#include "platform/url/url.h"

namespace url {

namespace {

// '+' becomes a space, then percent-decoding, then UTF-8 decoding without
// BOM (ill-formed bytes become U+FFFD).
std::string decode_form_text(std::string_view bytes) {
  // Copies the bytes so each '+' becomes a space before percent-decoding; in the other order an
  // encoded "%2B" would also turn into a space.
  std::string with_spaces(bytes);
  for (char& c : with_spaces) {
    if (c == '+') c = ' ';
  }
  const std::string decoded = percent_decode(with_spaces);
  // Valid UTF-8 is returned as it is, with no second copy.
  if (text::is_valid_utf8(decoded)) return decoded;
  std::string out;
  out.reserve(decoded.size() + 8);
  text::append_utf8_replacing_errors(out, decoded);
  return out;
}

}  // namespace

// Splits on '&', skips empty sequences and splits each one at its first '='. For example, "a=1&&b"
// gives ("a","1") and ("b","").
std::vector<std::pair<std::string, std::string>> parse_form_urlencoded(std::string_view input) {
  std::vector<std::pair<std::string, std::string>> output;
  std::size_t start = 0;
  // The loop test is <= so that the sequence after the last '&' is read too. After that sequence,
  // start is input.size() + 1, which ends the loop.
  while (start <= input.size()) {
    std::size_t end = input.find('&', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view bytes = input.substr(start, end - start);
    start = end + 1;
    if (bytes.empty()) continue;
    const std::size_t equals = bytes.find('=');
    const std::string_view name = bytes.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view{} : bytes.substr(equals + 1);
    output.emplace_back(decode_form_text(name), decode_form_text(value));
  }
  return output;
}

}  // namespace url
