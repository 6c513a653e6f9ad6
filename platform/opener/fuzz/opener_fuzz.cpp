// Any text as the URL of open_url, and any text as a glob of a deny entry,
// against the opener's default scope: a defined answer, never a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/opener/opener.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find('\n');
  const std::string_view deny = split == std::string_view::npos ? std::string_view() : input.substr(0, split);
  const std::string_view url = split == std::string_view::npos ? input : input.substr(split + 1);

  acl::ScopeLists lists;
  for (const char* allowed : {"mailto:*", "tel:*", "http://*", "https://*"}) {
    lists.allow.push_back(opener::Json{{"url", allowed}});
  }
  if (!deny.empty()) lists.deny.push_back(opener::Json{{"url", std::string(deny)}});
  const acl::ScopeLists* scopes[] = {&lists};

  const auto checked = opener::check_open_url(url, scopes);
  if (!checked && checked.error().size() < url.size()) __builtin_trap();
  return 0;
}
