// The text helpers on any bytes: trimming gives a sub-range with no White_Space
// at either end, the JSON literal always reads back (as nlohmann-json parses
// it) to the input with ill-formed UTF-8 replaced, the input is valid UTF-8
// exactly when replacing leaves it as it is, lower-casing never fails.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/text/text.h"
#include "platform/text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::string_view trimmed = text::trim_white_space(input);
  if (trimmed.data() < input.data() ||
      trimmed.data() + trimmed.size() > input.data() + input.size()) {
    std::abort();
  }
  if (!trimmed.empty() && (text::trim_white_space(trimmed) != trimmed)) std::abort();

  std::string expected;
  text::append_utf8_replacing_errors(expected, input);
  const nlohmann::json parsed =
      nlohmann::json::parse(text::json_string_literal(input), nullptr, false);
  if (!parsed.is_string() || parsed.get<std::string>() != expected) std::abort();
  if (text::is_valid_utf8(input) != (expected == input)) std::abort();

  if (!text::is_valid_utf8(text::to_lower(input))) std::abort();
  const std::string encoded = text::percent_encode_unreserved(input);
  if (encoded.size() < input.size()) std::abort();
  return 0;
}
