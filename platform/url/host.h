#pragma once
// The host parser of the WHATWG URL Standard, writing the serialised host
// straight into a URL's output buffer (internal to the URL parser).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace url::detail {

enum class HostKind : std::uint8_t { none, domain, ipv4, ipv6, opaque, empty };

// Parses `input` as a host and appends its serialisation to `out`. On
// failure `out` is left as it was.
std::expected<HostKind, ParseError> append_host(std::string& out, std::string_view input,
                                                bool is_opaque);

// Unicode ToASCII with the flags of domain parser ToASCII, through ICU. A
// domain longer than `long_domain` bytes is converted in chunks of whole
// labels of about `chunk_length` bytes, which gives the same result in linear
// time (ICU alone takes time in the square of the domain's length).
std::optional<std::string> unicode_to_ascii(std::string_view domain, bool be_strict,
                                            std::size_t long_domain = 1024,
                                            std::size_t chunk_length = 256);

}  // namespace url::detail
