#include "platform/urlpattern/canonicalize.h"

#include <array>
#include <vector>

#include "platform/text/utf8.h"
#include "platform/url/dot_segments.h"
#include "platform/url/percent_encoding.h"
#include "platform/url/scheme_kinds.h"
#include "platform/url/url.h"
#include "platform/urlpattern/code_points.h"

namespace urlpattern {
namespace {

// The basic URL parser removes every ASCII tab or newline from its input.
std::string without_tab_or_newline(std::string_view value) {
  std::string result;
  result.reserve(value.size());
  for (const char c : value) {
    if (c != '\t' && c != '\n' && c != '\r') result += c;
  }
  return result;
}

// The URL parser's path state over a special URL whose path starts empty,
// as entered from the path start state with a state override; returns the
// URL path serialisation.
std::string parse_special_path(std::string_view input) {
  std::vector<std::string> path;
  std::string buffer;
  std::size_t pointer = 0;
  // Path start state: a leading "/" or "\" is consumed.
  if (!input.empty() && (input[0] == '/' || input[0] == '\\')) pointer = 1;
  while (true) {
    const bool at_end = pointer >= input.size();
    const char c = at_end ? '\0' : input[pointer];
    if (at_end || c == '/' || c == '\\') {
      const bool slash = !at_end;
      if (url::is_double_dot_segment(buffer)) {
        if (!path.empty()) path.pop_back();
        if (!slash) path.emplace_back();
      } else if (url::is_single_dot_segment(buffer) && !slash) {
        path.emplace_back();
      } else if (!url::is_single_dot_segment(buffer)) {
        path.push_back(std::move(buffer));
      }
      buffer.clear();
      if (at_end) break;
      ++pointer;
      continue;
    }
    const std::size_t length = text::decode_utf8_code_point(input, pointer).length;
    url::percent_encode_append(buffer, input.substr(pointer, length), url::EncodeSet::path);
    pointer += length;
  }
  std::string result;
  for (const std::string& segment : path) {
    result += '/';
    result += segment;
  }
  return result;
}

// An ASCII letter, then ASCII letters, digits, "+", "-" and ".".
bool is_scheme_text(std::string_view value) {
  const auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (value.empty() || !alpha(value[0])) return false;
  for (const char c : value) {
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) { return url::classify_scheme(scheme).special; }

std::expected<std::string, Error> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  // A text that is a scheme already comes out of the parser lower-cased
  // and otherwise unchanged; only other texts need the parser's verdict.
  if (is_scheme_text(value)) {
    std::string scheme(value);
    for (char& c : scheme) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return scheme;
  }
  std::string input(value);
  input += "://dummy.invalid/";
  auto parse_result = url::parse(input);
  if (!parse_result) return std::unexpected(Error{"invalid protocol \"" + std::string(value) + "\""});
  return std::string(url::scheme(*parse_result));
}

std::expected<std::string, Error> canonicalize_username(std::string_view value) {
  if (value.empty()) return std::string();
  return url::percent_encode(value, url::EncodeSet::userinfo);
}

std::expected<std::string, Error> canonicalize_password(std::string_view value) {
  if (value.empty()) return std::string();
  return url::percent_encode(value, url::EncodeSet::userinfo);
}

// The URL parser's hostname state with a state override on the dummy URL
// "https://dummy.invalid/": the host ends at the first "/", "?", "#" or "\",
// and a ":" outside brackets is a failure.
std::expected<std::string, Error> canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  const std::string input = without_tab_or_newline(value);
  std::string buffer;
  bool inside_brackets = false;
  for (const char c : input) {
    if (c == ':' && !inside_brackets) return std::unexpected(Error{"invalid hostname \"" + std::string(value) + "\""});
    if (c == '/' || c == '?' || c == '#' || c == '\\') break;
    if (c == '[') inside_brackets = true;
    if (c == ']') inside_brackets = false;
    buffer += c;
  }
  if (buffer.empty()) return std::unexpected(Error{"invalid hostname \"" + std::string(value) + "\""});
  auto host = url::parse_host(buffer, false);
  if (!host) return std::unexpected(Error{"invalid hostname \"" + std::string(value) + "\""});
  return std::move(*host);
}

std::expected<std::string, Error> canonicalize_ipv6_hostname(std::string_view value) {
  std::string result;
  result.reserve(value.size());
  for (char c : value) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != '[' && c != ']' && c != ':') {
      return std::unexpected(Error{"invalid IPv6 hostname \"" + std::string(value) + "\""});
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    result += c;
  }
  return result;
}

// The URL parser's port state with a state override: leading ASCII digits
// up to the first other code point; none at all is a failure.
std::expected<std::string, Error> canonicalize_port(std::string_view port_value,
                                                    std::optional<std::string_view> protocol_value) {
  if (port_value.empty()) return std::string();
  // Without a protocol no port is a default one to drop (browsers keep
  // "443" in a port pattern of its own; the conformance data expects it).
  const std::string_view scheme = protocol_value.value_or("");
  const std::string input = without_tab_or_newline(port_value);
  std::uint32_t port = 0;
  std::size_t digits = 0;
  for (const char c : input) {
    if (c < '0' || c > '9') break;
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
    if (port > 65535) return std::unexpected(Error{"port out of range \"" + std::string(port_value) + "\""});
    ++digits;
  }
  if (digits == 0) return std::unexpected(Error{"invalid port \"" + std::string(port_value) + "\""});
  if (url::classify_scheme(scheme).default_port == static_cast<int>(port)) return std::string();
  return std::to_string(port);
}

std::expected<std::string, Error> canonicalize_port_value(std::string_view port_value) {
  return canonicalize_port(port_value, std::nullopt);
}

std::expected<std::string, Error> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  const bool leading_slash = value[0] == '/';
  std::string modified_value = leading_slash ? "" : "/-";
  modified_value += value;
  std::string result = parse_special_path(without_tab_or_newline(modified_value));
  if (!leading_slash) result.erase(0, 2);
  return result;
}

// The URL parser's opaque path state with a state override: the path ends at
// the first "?" or "#".
std::expected<std::string, Error> canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  const std::string input = without_tab_or_newline(value);
  std::string path;
  std::size_t pointer = 0;
  while (pointer < input.size()) {
    const char c = input[pointer];
    if (c == '?' || c == '#') break;
    if (c == ' ') {
      const bool before_query_or_fragment =
          pointer + 1 < input.size() && (input[pointer + 1] == '?' || input[pointer + 1] == '#');
      path += before_query_or_fragment ? "%20" : " ";
      ++pointer;
      continue;
    }
    const std::size_t length = text::decode_utf8_code_point(input, pointer).length;
    url::percent_encode_append(path, std::string_view(input).substr(pointer, length), url::EncodeSet::c0_control);
    pointer += length;
  }
  return path;
}

std::expected<std::string, Error> canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  return url::percent_encode(without_tab_or_newline(value), url::EncodeSet::special_query);
}

std::expected<std::string, Error> canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  return url::percent_encode(without_tab_or_newline(value), url::EncodeSet::fragment);
}

std::string to_scalar_value_string(std::string_view input) {
  std::string result;
  result.reserve(input.size());
  std::size_t position = 0;
  while (position < input.size()) {
    const text::DecodedCodePoint decoded = text::decode_utf8_code_point(input, position);
    if (decoded.value == U'\uFFFD' && decoded.length == 1) {
      append_code_point(result, decoded.value);
    } else {
      result.append(input.substr(position, decoded.length));
    }
    position += decoded.length;
  }
  return result;
}

}  // namespace urlpattern
