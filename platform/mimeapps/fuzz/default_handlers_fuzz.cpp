// Any text as the user's default-handler list: what comes out is in place
// at the next start (a second pass changes nothing), and every line that
// doesn't mention the program's type comes out unchanged and in order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mimeapps/default_handlers.h"

namespace {

constexpr std::string_view type = "x-scheme-handler/sorbenta";
constexpr std::string_view id = "org.morvane.sorbenta.desktop";

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view list(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> types = {std::string(type)};
  const std::string once = mimeapps::with_default_handler(list, types, id);
  if (mimeapps::with_default_handler(once, types, id) != once) __builtin_trap();

  const auto after = lines_of(once);
  std::size_t next = 0;
  for (const std::string_view line : lines_of(list)) {
    if (line.find(type) != std::string_view::npos) continue;
    while (next < after.size() && after[next] != line) ++next;
    if (next == after.size()) __builtin_trap();  // a line of another program's was lost or changed
    ++next;
  }
  return 0;
}
