// Reading the components of a parsed URL: views into its serialisation.

#include <charconv>

#include "platform/url/host.h"
#include "platform/url/scheme_kinds.h"
#include "platform/url/url.h"

namespace url {

namespace {

// Half-open [begin, end) of href; every accessor returns views into href, so they dangle once the
// Url is destroyed or its href changes.
std::string_view slice(const Url& url, std::size_t begin, std::size_t end) {
  return std::string_view(url.href).substr(begin, end - begin);
}

// The path stops at the '?' of a query, else at the '#' of a fragment, else at the end.
std::size_t path_end(const Url& url) {
  if (url.search_start != Url::npos) return url.search_start;
  if (url.hash_start != Url::npos) return url.hash_start;
  return url.href.size();
}

std::size_t authority_end(const Url& url) {
  // With a host, the port (if any) runs up to the path.
  return url.has_host ? url.pathname_start : url.host_end;
}

}  // namespace

std::string_view describe(ParseError error) {
  switch (error) {
    case ParseError::invalid_url: return "invalid URL";
    case ParseError::missing_scheme_non_relative_url: return "relative URL without a base";
    case ParseError::invalid_host: return "invalid host";
    case ParseError::invalid_port: return "invalid port number";
    case ParseError::invalid_ipv4: return "invalid IPv4 address";
    case ParseError::invalid_ipv6: return "invalid IPv6 address";
    case ParseError::invalid_domain: return "invalid domain";
    case ParseError::input_too_long: return "URL too long";
  }
  // Reached only for values outside the listed enumerators.
  return "invalid URL";
}

std::string_view href(const Url& url) { return url.href; }

std::string_view scheme(const Url& url) { return slice(url, 0, url.protocol_end - 1); }

std::string_view protocol(const Url& url) { return slice(url, 0, url.protocol_end); }

std::string_view username(const Url& url) {
  if (!url.has_host) return {};
  // Skips "scheme:" and the two slashes.
  return slice(url, url.protocol_end + 2, url.username_end);
}

std::string_view password(const Url& url) {
  if (!url.has_host || url.host_start <= url.username_end + 1) return {};
  return slice(url, url.username_end + 1, url.host_start - 1);
}

std::optional<std::string_view> host(const Url& url) {
  if (!url.has_host) return std::nullopt;
  return slice(url, url.host_start, url.host_end);
}

// Unlike host, this does not check has_host; without a host it gives whatever lies between
// host_start and host_end.
std::string_view hostname(const Url& url) { return slice(url, url.host_start, url.host_end); }

std::optional<std::uint16_t> port(const Url& url) { return url.port; }

std::string_view port_text(const Url& url) {
  if (!url.port) return {};
  // Skips the ':' after the host.
  return slice(url, url.host_end + 1, authority_end(url));
}

std::string_view host_and_port(const Url& url) {
  if (!url.has_host) return {};
  return slice(url, url.host_start, authority_end(url));
}

std::string_view pathname(const Url& url) { return slice(url, url.pathname_start, path_end(url)); }

// An optional without the '?', so "a?#x" yields a present but empty query, which search cannot
// tell from no query.
std::optional<std::string_view> query(const Url& url) {
  if (url.search_start == Url::npos) return std::nullopt;
  const std::size_t end = url.hash_start != Url::npos ? url.hash_start : url.href.size();
  return slice(url, url.search_start + 1, end);
}

std::optional<std::string_view> fragment(const Url& url) {
  if (url.hash_start == Url::npos) return std::nullopt;
  return slice(url, url.hash_start + 1, url.href.size());
}

std::string_view search(const Url& url) {
  if (url.search_start == Url::npos) return {};
  const std::size_t end = url.hash_start != Url::npos ? url.hash_start : url.href.size();
  // A lone '?' gives empty, as for no query at all; otherwise the '?' is included.
  return end - url.search_start <= 1 ? std::string_view{} : slice(url, url.search_start, end);
}

std::string_view hash(const Url& url) {
  // Same rule as search: a lone '#' reads as empty.
  if (url.hash_start == Url::npos || url.href.size() - url.hash_start <= 1) return {};
  return slice(url, url.hash_start, url.href.size());
}

std::optional<std::vector<std::string_view>> path_segments(const Url& url) {
  const std::string_view path = pathname(url);
  if (url.opaque_path || path.empty() || path.front() != '/') return std::nullopt;
  std::vector<std::string_view> segments;
  std::size_t start = 1;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    // For "/a//b/" this yields "a", "", "b", "". A trailing slash adds an empty last segment, and
    // "/" alone gives one empty segment.
    segments.push_back(path.substr(start, slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return segments;
}

std::string origin(const Url& url) {
  const std::string_view s = scheme(url);
  if (s == "blob") {
    // Only a blob whose path parses as an http or https URL takes that URL's origin; the recursion
    // ends there because the inner scheme is not blob.
    const std::expected<Url, ParseError> path_url = parse(pathname(url));
    if (path_url && (scheme(*path_url) == "http" || scheme(*path_url) == "https")) {
      return origin(*path_url);
    }
    return "null";
  }
  if (const SchemeKind kind = classify_scheme(s); kind.special && !kind.file) {
    std::string out(protocol(url));
    out += "//";
    out += host_and_port(url);
    return out;
  }
  return "null";
}

}  // namespace url
