// The builder records of the shell API and their defaults: plain values.

#include <utility>

#include "platform/shell/types/shell_types.h"

namespace shell {

AppBuilder app_builder_default() { return AppBuilder{}; }

void append_facility(AppBuilder& builder, Facility facility) { builder.facilities.push_back(std::move(facility)); }

// Replaces any hook set earlier; only one setup hook is kept.
void set_setup_hook(AppBuilder& builder, SetupHook hook) { builder.setup = std::move(hook); }

WindowBuilder window_builder(std::string label, url::Url outside_url) {
  WindowBuilder builder;
  builder.label = std::move(label);
  builder.url = std::move(outside_url);
  return builder;
}

void prevent_close(const CloseRequest& request) {
  // A request that carries no shared flag is left alone, so preventing it has no effect.
  if (request.prevented) *request.prevented = true;
}

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '/' || c == ':' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

TrayBuilder tray_builder(std::string id) {
  TrayBuilder builder;
  builder.id = std::move(id);
  return builder;
}

Result<> tray_set_icon(TrayBuilder& builder, Image icon) {
  // Zero sizes are refused first, because an empty pixel buffer would otherwise match a needed
  // size of 0.
  if (icon.width == 0 || icon.height == 0) return fail("a tray icon needs a width and a height");
  // The 64-bit product keeps width times height times 4 from overflowing 32 bits. For example, a
  // 16 by 16 icon needs 1024 bytes.
  const std::uint64_t needed = std::uint64_t{icon.width} * icon.height * 4;
  if (rgba(icon).size() != needed) return fail("the tray icon's pixels do not match its size");
  builder.icon = std::move(icon);
  return {};
}

}  // namespace shell
