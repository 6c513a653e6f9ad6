#pragma once
// The service's page URLs, built at compile time from the web host.

#include <array>
#include <cstddef>
#include <string_view>

#include "context/service_hosts.h"

namespace sorbenta {

namespace service_urls_detail {

template <std::size_t N>
struct JoinedText {
  std::array<char, N> bytes{};
  constexpr std::string_view view() const { return {bytes.data(), N}; }
};

template <std::size_t N>
constexpr JoinedText<N> join(std::string_view a, std::string_view b, std::string_view c) {
  JoinedText<N> joined;
  std::size_t at = 0;
  for (const std::string_view part : {a, b, c})
    for (const char ch : part) joined.bytes[at++] = ch;
  return joined;
}

inline constexpr std::string_view https = "https://";
inline constexpr std::string_view conversations_path = "/dashboard/conversations";
inline constexpr std::string_view conversation_query = "/dashboard/conversations?conversation_id=";

inline constexpr auto start_url =
    join<https.size() + service_hosts.web_host.size() + conversations_path.size()>(https, service_hosts.web_host,
                                                                                   conversations_path);
inline constexpr auto conversation_page_prefix =
    join<https.size() + service_hosts.web_host.size() + conversation_query.size()>(https, service_hosts.web_host,
                                                                                   conversation_query);

}  // namespace service_urls_detail

// The main window's first page: the service's conversations page.
inline constexpr std::string_view start_url = service_urls_detail::start_url.view();
// The conversation page URL without its percent-encoded conversation id.
inline constexpr std::string_view conversation_page_url_prefix = service_urls_detail::conversation_page_prefix.view();

}  // namespace sorbenta
