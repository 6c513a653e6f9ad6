/*
 * Decides whether the main window may load a URL. Local schemes are always allowed; http, https,
 * ws and wss are allowed only when the host equals one of the service's three hosts, ignoring
 * ASCII case.
 */
#include "src/lib/navigation_policy.h"

#include "platform/text/text.h"
#include "context/service_hosts.h"

namespace sorbenta {

namespace {

bool is_service_host(const url::Url& target) {
  const std::optional<std::string_view> host = url::host(target);
  // A URL without a host cannot match a service host.
  if (!host) return false;
  return text::equals_ignoring_ascii_case(*host, service_hosts.web_host) ||
         text::equals_ignoring_ascii_case(*host, service_hosts.bare_domain) ||
         text::equals_ignoring_ascii_case(*host, service_hosts.api_host);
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

}  // namespace sorbenta
