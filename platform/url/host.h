#pragma once
// The host parser of the WHATWG URL Standard, writing the serialised host
// straight into a URL's output buffer (internal to the URL parser).

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace url::detail {

enum class HostKind : std::uint8_t { none, domain, ipv4, ipv6, opaque, empty };

// Parses `input` as a host and appends its serialisation to `out`. On
// failure `out` is left as it was.
std::expected<HostKind, ParseError> append_host(std::string& out, std::string_view input,
                                                bool is_opaque);

}  // namespace url::detail
