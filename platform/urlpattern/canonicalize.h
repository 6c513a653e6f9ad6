#pragma once
// The encoding callbacks of the WHATWG URL Pattern Standard
// ("Canonicalization"): each puts a piece of a pattern, or a component of a
// URL to be matched, into the form that the URL parser gives it. Inputs are
// valid UTF-8 (see to_scalar_value_string).

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/urlpattern/error.h"

namespace urlpattern {

std::expected<std::string, Error> canonicalize_protocol(std::string_view value);
std::expected<std::string, Error> canonicalize_username(std::string_view value);
std::expected<std::string, Error> canonicalize_password(std::string_view value);
std::expected<std::string, Error> canonicalize_hostname(std::string_view value);
std::expected<std::string, Error> canonicalize_ipv6_hostname(std::string_view value);
std::expected<std::string, Error> canonicalize_port(std::string_view port_value,
                                                    std::optional<std::string_view> protocol_value);
// canonicalize_port without a protocol, in the shape of an encoding callback.
std::expected<std::string, Error> canonicalize_port_value(std::string_view port_value);
std::expected<std::string, Error> canonicalize_pathname(std::string_view value);
std::expected<std::string, Error> canonicalize_opaque_pathname(std::string_view value);
std::expected<std::string, Error> canonicalize_search(std::string_view value);
std::expected<std::string, Error> canonicalize_hash(std::string_view value);

bool is_special_scheme(std::string_view scheme);

// Text as a string of Unicode scalar values: every invalid UTF-8 sequence
// becomes U+FFFD, as a USVString conversion does.
std::string to_scalar_value_string(std::string_view input);

}  // namespace urlpattern
