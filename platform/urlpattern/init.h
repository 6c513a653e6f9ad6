#pragma once
// The URLPatternInit dictionary and its processing (WHATWG URL Pattern
// Standard, "URLPatternInit processing").

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "platform/urlpattern/error.h"

namespace urlpattern {

struct Init {
  std::optional<std::string> protocol;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> hostname;
  std::optional<std::string> port;
  std::optional<std::string> pathname;
  std::optional<std::string> search;
  std::optional<std::string> hash;
  std::optional<std::string> base_url;
};

// "pattern" keeps the values as pattern strings; "url" canonicalises them
// as components of a URL to be matched.
enum class InitType : std::uint8_t { pattern, url };

// The standard's starting values (protocol .. hash, null where absent) are
// the members of `defaults`; its base_url is not read.
std::expected<Init, Error> process_init(const Init& init, InitType type, const Init& defaults);

std::string process_a_base_url_string(std::string_view input, InitType type);

}  // namespace urlpattern
