#pragma once
// The service's three hosts, one build setting (SORBENTA_SERVICE_DOMAIN): the
// bare domain, the web host "www." + domain and the API host "api." + domain.
// Each is lower-case ASCII with no port, no trailing dot and no user
// information.

#include <string_view>

#include "generated/service_domain.h"

struct ServiceHosts {
  std::string_view web_host;
  std::string_view bare_domain;
  std::string_view api_host;
};

inline constexpr ServiceHosts service_hosts{
    .web_host = "www." SORBENTA_SERVICE_DOMAIN,
    .bare_domain = SORBENTA_SERVICE_DOMAIN,
    .api_host = "api." SORBENTA_SERVICE_DOMAIN,
};
