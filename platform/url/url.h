#pragma once
// URL records and the basic URL parser of the WHATWG URL Standard.
//
// A parsed URL keeps its serialisation in one buffer (href) and the
// components as offsets into it, so parsing allocates one buffer per URL and
// the accessors return views into that buffer. Parsing never throws.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace url {

// Why an input is not a URL (the standard's validation errors that return
// failure).
enum class ParseError : std::uint8_t {
  invalid_url,           // generic failure
  missing_scheme_non_relative_url,
  invalid_host,
  invalid_port,
  invalid_ipv4,
  invalid_ipv6,
  invalid_domain,        // domain to ASCII failed or a forbidden code point
  input_too_long,
};
std::string_view describe(ParseError error);

// A parsed URL record. The layout is internal to the parser; use the
// accessors below.
//
// href = scheme ":" ["//" [username [":" password] "@"] host [":" port]]
//        ["/."] path ["?" query] ["#" fragment]
// ("/." stands before a path that begins with an empty segment when there is
// no host, so that the serialisation parses back to the same URL.)
struct Url {
  std::string href;                     // the serialisation
  std::uint32_t protocol_end = 0;       // offset just past ':'
  std::uint32_t username_end = 0;       // end of the username (its start is
                                        // protocol_end + 2 with a host)
  std::uint32_t host_start = 0;         // start of the host (after '@')
  std::uint32_t host_end = 0;           // end of the host; ":port" follows
  std::uint32_t pathname_start = 0;     // start of the path
  std::uint32_t search_start = 0;       // offset of '?', npos when there is no query
  std::uint32_t hash_start = 0;         // offset of '#', npos when there is no fragment
  std::optional<std::uint16_t> port;
  bool has_host = false;                // host is non-null (may be empty)
  bool opaque_path = false;
  std::uint8_t host_kind = 0;           // internal: none, domain, ipv4, ipv6, opaque, empty
  static constexpr std::uint32_t npos = 0xffffffffu;
};

// The basic URL parser without a state override: `input` parsed against an
// optional `base`. Inputs longer than 256 MiB are refused (input_too_long).
std::expected<Url, ParseError> parse(std::string_view input, const Url* base = nullptr);
bool can_parse(std::string_view input, const Url* base = nullptr);

// Accessors in the terms the application uses.
std::string_view href(const Url& url);                     // serialisation
std::string_view scheme(const Url& url);                   // lower case, no ':'
std::string_view username(const Url& url);
std::string_view password(const Url& url);
std::optional<std::string_view> host(const Url& url);     // serialised host, or none
std::optional<std::uint16_t> port(const Url& url);        // none for the default port
std::string_view pathname(const Url& url);                 // serialised path
std::optional<std::string_view> query(const Url& url);    // without '?', or none
std::optional<std::string_view> fragment(const Url& url); // without '#', or none
// None when the path does not begin with "/"; else the path after its first
// "/" split at every "/", empty segments included.
std::optional<std::vector<std::string_view>> path_segments(const Url& url);

// The URL API's getters (for conformance): "https:", "host:port", "?q", "#f".
std::string_view protocol(const Url& url);
std::string_view host_and_port(const Url& url);
std::string_view hostname(const Url& url);
std::string_view port_text(const Url& url);
std::string_view search(const Url& url);
std::string_view hash(const Url& url);
std::string origin(const Url& url);

// Host parsing (the standard's host parser), `is_opaque` for non-special URLs.
std::expected<std::string, ParseError> parse_host(std::string_view input, bool is_opaque);
// The domain parser (domain to ASCII) through ICU's UTS #46 processing.
std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain,
                                                      bool be_strict = false);

// The application/x-www-form-urlencoded parser: pairs in order; empty pieces
// skipped; a piece without '=' has an empty value; '+' is a space; escapes
// decoded; invalid UTF-8 becomes U+FFFD.
std::vector<std::pair<std::string, std::string>> parse_form_urlencoded(std::string_view input);

}  // namespace url
