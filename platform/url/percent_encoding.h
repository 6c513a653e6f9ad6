#pragma once
// Percent-encode sets and percent-decoding of the WHATWG URL Standard.

#include <string>
#include <string_view>

namespace url {

enum class EncodeSet : unsigned char {
  c0_control,
  fragment,
  query,
  special_query,
  path,
  userinfo,
  component,
  application_x_www_form_urlencoded,
};

bool in_encode_set(unsigned char byte, EncodeSet set);
// UTF-8 percent-encode every code point of `input` that is in `set`; with
// `space_as_plus` (form encoding) a space becomes '+' (in every set but the
// C0 control set, which does not hold the space).
void percent_encode_append(std::string& out, std::string_view input, EncodeSet set,
                           bool space_as_plus = false);
std::string percent_encode(std::string_view input, EncodeSet set, bool space_as_plus = false);
// Percent-decode: bytes, not code points; invalid escapes stay as they are.
std::string percent_decode(std::string_view input);

}  // namespace url
