#include "platform/urlpattern/urlpattern.h"

#include <charconv>

#include "platform/url/scheme_kinds.h"
#include "platform/urlpattern/canonicalize.h"

namespace urlpattern {
namespace {

bool hostname_pattern_is_an_ipv6_address(std::string_view input) {
  if (input.size() < 2) return false;
  if (input[0] == '[') return true;
  if (input[0] == '{' && input[1] == '[') return true;
  if (input[0] == '\\' && input[1] == '[') return true;
  return false;
}

bool is_default_port_text(std::string_view scheme, std::string_view port) {
  const int default_port = url::classify_scheme(scheme).default_port;
  return default_port >= 0 && port == std::to_string(default_port);
}

Init sanitized(const Init& init) {
  Init result;
  auto copy = [](const std::optional<std::string>& from, std::optional<std::string>& to) {
    if (from) to = to_scalar_value_string(*from);
  };
  copy(init.protocol, result.protocol);
  copy(init.username, result.username);
  copy(init.password, result.password);
  copy(init.hostname, result.hostname);
  copy(init.port, result.port);
  copy(init.pathname, result.pathname);
  copy(init.search, result.search);
  copy(init.hash, result.hash);
  copy(init.base_url, result.base_url);
  return result;
}

ComponentResult create_a_component_match_result(const Component& component, std::string input,
                                                std::vector<std::optional<std::string>> exec_result) {
  ComponentResult result;
  result.input = std::move(input);
  for (std::size_t index = 0; index < component.group_name_list.size(); ++index) {
    result.groups.emplace_back(component.group_name_list[index], std::move(exec_result[index]));
  }
  return result;
}

}  // namespace

std::expected<UrlPattern, Error> create(const Input& input, std::optional<std::string_view> base_url,
                                        PatternOptions options) {
  Init init;
  if (const auto* text = std::get_if<std::string>(&input)) {
    auto parsed = parse_constructor_string(to_scalar_value_string(*text));
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    init = std::move(*parsed);
    if (!base_url && !init.protocol) {
      return std::unexpected(Error{"a relative pattern needs a base URL"});
    }
    if (base_url) init.base_url = to_scalar_value_string(*base_url);
  } else {
    if (base_url) return std::unexpected(Error{"a base URL goes inside the Init"});
    init = sanitized(std::get<Init>(input));
  }
  auto processed = process_init(init, InitType::pattern, Init{});
  if (!processed) return std::unexpected(std::move(processed.error()));
  Init& processed_init = *processed;
  for (std::optional<std::string>* component :
       {&processed_init.protocol, &processed_init.username, &processed_init.password, &processed_init.hostname,
        &processed_init.port, &processed_init.pathname, &processed_init.search, &processed_init.hash}) {
    if (!*component) *component = "*";
  }
  if (is_special_scheme(*processed_init.protocol) &&
      is_default_port_text(*processed_init.protocol, *processed_init.port)) {
    processed_init.port = "";
  }
  UrlPattern url_pattern;
  auto compile = [](Component& into, const std::string& value, EncodingCallback callback,
                    const Options& component_options) -> std::expected<void, Error> {
    auto compiled = compile_component(value, callback, component_options);
    if (!compiled) return std::unexpected(std::move(compiled.error()));
    into = std::move(*compiled);
    return {};
  };
  if (auto r = compile(url_pattern.protocol, *processed_init.protocol, canonicalize_protocol, default_options); !r) {
    return std::unexpected(std::move(r.error()));
  }
  if (auto r = compile(url_pattern.username, *processed_init.username, canonicalize_username, default_options); !r) {
    return std::unexpected(std::move(r.error()));
  }
  if (auto r = compile(url_pattern.password, *processed_init.password, canonicalize_password, default_options); !r) {
    return std::unexpected(std::move(r.error()));
  }
  const EncodingCallback hostname_callback =
      hostname_pattern_is_an_ipv6_address(*processed_init.hostname) ? canonicalize_ipv6_hostname
                                                                    : canonicalize_hostname;
  if (auto r = compile(url_pattern.hostname, *processed_init.hostname, hostname_callback, hostname_options); !r) {
    return std::unexpected(std::move(r.error()));
  }
  if (auto r = compile(url_pattern.port, *processed_init.port, canonicalize_port_value, default_options); !r) {
    return std::unexpected(std::move(r.error()));
  }
  Options compile_options = default_options;
  compile_options.ignore_case = options.ignore_case;
  if (protocol_component_matches_a_special_scheme(url_pattern.protocol)) {
    Options path_compile_options = pathname_options;
    path_compile_options.ignore_case = options.ignore_case;
    if (auto r = compile(url_pattern.pathname, *processed_init.pathname, canonicalize_pathname, path_compile_options);
        !r) {
      return std::unexpected(std::move(r.error()));
    }
  } else if (auto r = compile(url_pattern.pathname, *processed_init.pathname, canonicalize_opaque_pathname,
                              compile_options);
             !r) {
    return std::unexpected(std::move(r.error()));
  }
  if (auto r = compile(url_pattern.search, *processed_init.search, canonicalize_search, compile_options); !r) {
    return std::unexpected(std::move(r.error()));
  }
  if (auto r = compile(url_pattern.hash, *processed_init.hash, canonicalize_hash, compile_options); !r) {
    return std::unexpected(std::move(r.error()));
  }
  return url_pattern;
}

bool has_regexp_groups(const UrlPattern& p) {
  return p.protocol.has_regexp_groups || p.username.has_regexp_groups || p.password.has_regexp_groups ||
         p.hostname.has_regexp_groups || p.port.has_regexp_groups || p.pathname.has_regexp_groups ||
         p.search.has_regexp_groups || p.hash.has_regexp_groups;
}

std::expected<std::optional<MatchResult>, Error> match(const UrlPattern& url_pattern, const Input& input,
                                                       std::optional<std::string_view> base_url_string) {
  std::string protocol, username, password, hostname, port, pathname, search, hash;
  std::vector<Input> inputs;
  inputs.push_back(input);
  if (const auto* init = std::get_if<Init>(&input)) {
    if (base_url_string) return std::unexpected(Error{"a base URL goes inside the Init"});
    auto apply_result = process_init(sanitized(*init), InitType::url,
                                     Init{"", "", "", "", "", "", "", "", std::nullopt});
    if (!apply_result) return std::optional<MatchResult>();
    protocol = std::move(*apply_result->protocol);
    username = std::move(*apply_result->username);
    password = std::move(*apply_result->password);
    hostname = std::move(*apply_result->hostname);
    port = std::move(*apply_result->port);
    pathname = std::move(*apply_result->pathname);
    search = std::move(*apply_result->search);
    hash = std::move(*apply_result->hash);
  } else {
    std::optional<url::Url> base_url;
    if (base_url_string) {
      auto parsed_base = url::parse(to_scalar_value_string(*base_url_string));
      if (!parsed_base) return std::optional<MatchResult>();
      base_url = std::move(*parsed_base);
      inputs.emplace_back(std::string(*base_url_string));
    }
    auto url = url::parse(to_scalar_value_string(std::get<std::string>(input)), base_url ? &*base_url : nullptr);
    if (!url) return std::optional<MatchResult>();
    protocol = url::scheme(*url);
    username = url::username(*url);
    password = url::password(*url);
    hostname = url::host(*url).value_or("");
    const auto url_port = url::port(*url);
    port = url_port ? std::to_string(*url_port) : std::string();
    pathname = url::pathname(*url);
    search = url::query(*url).value_or("");
    hash = url::fragment(*url).value_or("");
  }
  auto protocol_exec_result = component_exec(url_pattern.protocol, protocol);
  auto username_exec_result = component_exec(url_pattern.username, username);
  auto password_exec_result = component_exec(url_pattern.password, password);
  auto hostname_exec_result = component_exec(url_pattern.hostname, hostname);
  auto port_exec_result = component_exec(url_pattern.port, port);
  auto pathname_exec_result = component_exec(url_pattern.pathname, pathname);
  auto search_exec_result = component_exec(url_pattern.search, search);
  auto hash_exec_result = component_exec(url_pattern.hash, hash);
  if (!protocol_exec_result || !username_exec_result || !password_exec_result || !hostname_exec_result ||
      !port_exec_result || !pathname_exec_result || !search_exec_result || !hash_exec_result) {
    return std::optional<MatchResult>();
  }
  MatchResult result;
  result.inputs = std::move(inputs);
  result.protocol = create_a_component_match_result(url_pattern.protocol, std::move(protocol), std::move(*protocol_exec_result));
  result.username = create_a_component_match_result(url_pattern.username, std::move(username), std::move(*username_exec_result));
  result.password = create_a_component_match_result(url_pattern.password, std::move(password), std::move(*password_exec_result));
  result.hostname = create_a_component_match_result(url_pattern.hostname, std::move(hostname), std::move(*hostname_exec_result));
  result.port = create_a_component_match_result(url_pattern.port, std::move(port), std::move(*port_exec_result));
  result.pathname = create_a_component_match_result(url_pattern.pathname, std::move(pathname), std::move(*pathname_exec_result));
  result.search = create_a_component_match_result(url_pattern.search, std::move(search), std::move(*search_exec_result));
  result.hash = create_a_component_match_result(url_pattern.hash, std::move(hash), std::move(*hash_exec_result));
  return std::optional<MatchResult>(std::move(result));
}

bool test(const UrlPattern& p, const url::Url& url) {
  if (!component_matches(p.protocol, url::scheme(url))) return false;
  if (!component_matches(p.username, url::username(url))) return false;
  if (!component_matches(p.password, url::password(url))) return false;
  if (!component_matches(p.hostname, url::host(url).value_or(""))) return false;
  char port_digits[8];
  std::size_t port_length = 0;
  if (const auto url_port = url::port(url)) {
    port_length = static_cast<std::size_t>(std::to_chars(port_digits, port_digits + sizeof port_digits, *url_port).ptr -
                                           port_digits);
  }
  if (!component_matches(p.port, std::string_view(port_digits, port_length))) return false;
  if (!component_matches(p.pathname, url::pathname(url))) return false;
  if (!component_matches(p.search, url::query(url).value_or(""))) return false;
  return component_matches(p.hash, url::fragment(url).value_or(""));
}

}  // namespace urlpattern
