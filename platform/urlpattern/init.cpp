/*
 * Turns a URLPatternInit dictionary into a processed Init. process_init starts from the caller's
 * defaults, then copies in components taken from a parsed base URL, then runs each component the
 * init supplies through its own helper. With InitType::pattern the helpers keep the text as
 * pattern text and only strip a leading or trailing delimiter. With InitType::url they
 * canonicalise it through the canonicalize_* functions. Base URL values are escaped as pattern
 * strings when a pattern is being built, so their literal characters are not read as pattern
 * syntax. Protocol is settled before port and pathname, because both are processed against it.
 */
#include "platform/urlpattern/init.h"

#include "platform/url/url.h"
#include "platform/urlpattern/canonicalize.h"
#include "platform/urlpattern/parts.h"

namespace urlpattern {
namespace {

// A leading "/" counts in both modes. Only pattern text also accepts an escaped slash ("\/") or a
// group that opens with one ("{/"). For example, "\/a" is absolute as a pattern but not as a URL.
// Empty input is never absolute.
bool is_an_absolute_pathname(std::string_view input, InitType type) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (type == InitType::url) return false;
  if (input.size() < 2) return false;
  if (input[0] == '\\' && input[1] == '/') return true;
  if (input[0] == '{' && input[1] == '/') return true;
  return false;
}

using Result = std::expected<std::string, Error>;

// Only one trailing colon is removed, so "https:" becomes "https" and "https::" becomes "https:".
Result process_protocol_for_init(std::string_view value, InitType type) {
  std::string_view stripped_value = value;
  if (stripped_value.ends_with(':')) stripped_value.remove_suffix(1);
  if (type == InitType::pattern) return std::string(stripped_value);
  return canonicalize_protocol(stripped_value);
}

Result process_username_for_init(std::string_view value, InitType type) {
  if (type == InitType::pattern) return std::string(value);
  return canonicalize_username(value);
}

Result process_password_for_init(std::string_view value, InitType type) {
  if (type == InitType::pattern) return std::string(value);
  return canonicalize_password(value);
}

Result process_hostname_for_init(std::string_view value, InitType type) {
  if (type == InitType::pattern) return std::string(value);
  return canonicalize_hostname(value);
}

// The already processed protocol is passed on to port canonicalisation.
Result process_port_for_init(std::string_view port_value, std::string_view protocol_value, InitType type) {
  if (type == InitType::pattern) return std::string(port_value);
  return canonicalize_port(port_value, protocol_value);
}

Result process_pathname_for_init(std::string_view pathname_value, std::string_view protocol_value, InitType type) {
  if (type == InitType::pattern) return std::string(pathname_value);
  // An empty protocol takes the hierarchical path branch, just as a special scheme does. Every
  // other scheme is canonicalised as an opaque path.
  if (is_special_scheme(protocol_value) || protocol_value.empty()) return canonicalize_pathname(pathname_value);
  return canonicalize_opaque_pathname(pathname_value);
}

// Only one leading "?" is stripped before the value is kept or canonicalised.
Result process_search_for_init(std::string_view value, InitType type) {
  std::string_view stripped_value = value;
  if (stripped_value.starts_with('?')) stripped_value.remove_prefix(1);
  if (type == InitType::pattern) return std::string(stripped_value);
  return canonicalize_search(stripped_value);
}

// Only one leading "#" is stripped, in the same way as the search prefix.
Result process_hash_for_init(std::string_view value, InitType type) {
  std::string_view stripped_value = value;
  if (stripped_value.starts_with('#')) stripped_value.remove_prefix(1);
  if (type == InitType::pattern) return std::string(stripped_value);
  return canonicalize_hash(stripped_value);
}

// Sets `target` from `result`, or hands the error on.
bool assign(std::optional<std::string>& target, Result result, Error& error) {
  // On failure `target` keeps its previous value and the error is moved into `error` for the
  // caller to return.
  if (!result) {
    error = std::move(result.error());
    return false;
  }
  target = std::move(*result);
  return true;
}

}  // namespace

// For a pattern, base URL text is escaped so its literal characters stay literal. For example,
// "/a+b" becomes "/a\+b". URL mode returns it unchanged.
std::string process_a_base_url_string(std::string_view input, InitType type) {
  if (type != InitType::pattern) return std::string(input);
  return escape_pattern_string(input);
}

// The order of steps matters: defaults first, then base URL values, then explicit components. Each
// later step overwrites the earlier ones.
std::expected<Init, Error> process_init(const Init& init, InitType type, const Init& defaults) {
  Init result;
  result.protocol = defaults.protocol;
  result.username = defaults.username;
  result.password = defaults.password;
  result.hostname = defaults.hostname;
  result.port = defaults.port;
  result.pathname = defaults.pathname;
  result.search = defaults.search;
  result.hash = defaults.hash;
  std::optional<url::Url> base_url;
  // A base URL that does not parse fails the whole call, whatever other components are given.
  if (init.base_url) {
    auto parsed = url::parse(*init.base_url);
    if (!parsed) return std::unexpected(Error{"invalid base URL \"" + *init.base_url + "\""});
    base_url = std::move(*parsed);
    const url::Url& base = *base_url;
    if (!init.protocol) result.protocol = process_a_base_url_string(url::scheme(base), type);
    // Username and password are never inherited in pattern mode, so there they keep the defaults
    // unless given. In URL mode they are inherited only when no earlier component (protocol,
    // hostname, port) is given.
    if (type != InitType::pattern && !init.protocol && !init.hostname && !init.port && !init.username) {
      result.username = process_a_base_url_string(url::username(base), type);
    }
    if (type != InitType::pattern && !init.protocol && !init.hostname && !init.port && !init.username &&
        !init.password) {
      result.password = process_a_base_url_string(url::password(base), type);
    }
    if (!init.protocol && !init.hostname) {
      result.hostname = process_a_base_url_string(url::host(base).value_or(""), type);
    }
    // The port is written as decimal text. A base URL without a port gives an empty string, not a
    // null. Digits need no pattern escaping.
    if (!init.protocol && !init.hostname && !init.port) {
      const auto port = url::port(base);
      result.port = port ? std::to_string(*port) : std::string();
    }
    // Each later component is inherited only when no earlier one is given. For example, an init
    // with only a pathname takes protocol, hostname and port from the base URL but keeps the
    // defaults for search and hash.
    if (!init.protocol && !init.hostname && !init.port && !init.pathname) {
      result.pathname = process_a_base_url_string(url::pathname(base), type);
    }
    if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search) {
      result.search = process_a_base_url_string(url::query(base).value_or(""), type);
    }
    if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search && !init.hash) {
      result.hash = process_a_base_url_string(url::fragment(base).value_or(""), type);
    }
  }
  Error error;
  if (init.protocol && !assign(result.protocol, process_protocol_for_init(*init.protocol, type), error)) {
    return std::unexpected(std::move(error));
  }
  if (init.username && !assign(result.username, process_username_for_init(*init.username, type), error)) {
    return std::unexpected(std::move(error));
  }
  if (init.password && !assign(result.password, process_password_for_init(*init.password, type), error)) {
    return std::unexpected(std::move(error));
  }
  if (init.hostname && !assign(result.hostname, process_hostname_for_init(*init.hostname, type), error)) {
    return std::unexpected(std::move(error));
  }
  // This is the processed protocol, which may have been inherited. It is empty when none is set,
  // and port and pathname are both processed against it.
  const std::string result_protocol_string = result.protocol.value_or("");
  if (init.port && !assign(result.port, process_port_for_init(*init.port, result_protocol_string, type), error)) {
    return std::unexpected(std::move(error));
  }
  if (init.pathname) {
    result.pathname = *init.pathname;
    // A relative pathname is joined to the base path up to and including its last slash. For
    // example, base path "/a/b" and pathname "c" give "/a/c". The join happens before processing,
    // so canonicalisation sees the joined path. If the base path has no slash, the pathname stays
    // as given.
    if (base_url && !base_url->opaque_path && !is_an_absolute_pathname(*result.pathname, type)) {
      const std::string base_url_path = process_a_base_url_string(url::pathname(*base_url), type);
      const std::size_t slash_index = base_url_path.rfind('/');
      if (slash_index != std::string::npos) {
        std::string new_pathname = base_url_path.substr(0, slash_index + 1);
        new_pathname += *result.pathname;
        result.pathname = std::move(new_pathname);
      }
    }
    if (!assign(result.pathname, process_pathname_for_init(*result.pathname, result_protocol_string, type), error)) {
      return std::unexpected(std::move(error));
    }
  }
  if (init.search && !assign(result.search, process_search_for_init(*init.search, type), error)) {
    return std::unexpected(std::move(error));
  }
  if (init.hash && !assign(result.hash, process_hash_for_init(*init.hash, type), error)) {
    return std::unexpected(std::move(error));
  }
  return result;
}

}  // namespace urlpattern
