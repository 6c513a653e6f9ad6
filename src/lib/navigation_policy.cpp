#include "src/lib/navigation_policy.h"

#include "src/lib/service_hosts.h"

namespace {

// ASCII letters equal without regard to case, every other byte exactly.
// `service_host` is lower case, so only the host's letters need folding; the
// exact comparison, which the parser's lower-cased hosts meet, comes first.
bool equals_service_host(std::string_view host, std::string_view service_host) {
  if (host.size() != service_host.size()) return false;
  if (host == service_host) return true;
  for (std::size_t i = 0; i < host.size(); ++i) {
    char c = host[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != service_host[i]) return false;
  }
  return true;
}

bool is_service_host(const url::Url& target) {
  const std::optional<std::string_view> host = url::host(target);
  if (!host) return false;
  return equals_service_host(*host, service_hosts.web_host) || equals_service_host(*host, service_hosts.bare_domain) ||
         equals_service_host(*host, service_hosts.api_host);
}

}  // namespace

bool is_navigation_allowed(const url::Url& target) {
  const std::string_view scheme = url::scheme(target);
  // Branch on the length first: every scheme of either list has 2 to 5 bytes.
  switch (scheme.size()) {
    case 2:
      return scheme == "ws" && is_service_host(target);
    case 3:
      if (scheme == shell::own_page_scheme) return true;
      return scheme == "wss" && is_service_host(target);
    case 4:
      if (scheme == "blob" || scheme == "data" || scheme == "file") return true;
      return scheme == "http" && is_service_host(target);
    case 5:
      if (scheme == "about") return true;
      return scheme == "https" && is_service_host(target);
    default:
      return false;
  }
}

bool filter_navigation(const url::Url& target) { return is_navigation_allowed(target); }
