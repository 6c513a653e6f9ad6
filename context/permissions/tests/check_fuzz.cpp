// Puts arbitrary page-bridge calls to the permission check: the command
// name, the window label and the caller's URL all come from the page side.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "context/permissions/permissions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto authority = context::build_permission_authority();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Fields separated by newlines: command, window label, page URL (absent: a local page).
  const std::size_t first = input.find('\n');
  const std::string_view command = input.substr(0, first);
  std::string_view rest = first == std::string_view::npos ? std::string_view() : input.substr(first + 1);
  const std::size_t second = rest.find('\n');
  const std::string_view window = rest.substr(0, second);
  if (second == std::string_view::npos) {
    (void)acl::check_command(*authority, command, window, window, acl::LocalCaller{});
    return 0;
  }
  if (const auto url = url::parse(rest.substr(second + 1))) {
    (void)acl::check_command(*authority, command, window, window, acl::RemoteCaller{*url});
  }
  return 0;
}
