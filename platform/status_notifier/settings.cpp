// What the bus can carry of an item's settings, checked before anything is
// exported or changed.

#include <string_view>

#include "platform/status_notifier/item_state.h"
#include "platform/text/utf8.h"

namespace status_notifier {
namespace {

// The bus carries UTF-8 texts without NUL only.
bool is_bus_text(std::string_view text) {
  return text.find('\0') == std::string_view::npos && text::is_valid_utf8(text);
}

// The entries at `level` (the top-level ones are level 1) and below.
Result<> check_entries(const std::vector<MenuEntry>& entries, std::size_t level) {
  if (entries.empty()) return {};
  if (level > max_menu_depth)
    return std::unexpected(Error{"the tray's menu nests deeper than " + std::to_string(max_menu_depth) + " levels"});
  for (const MenuEntry& entry : entries) {
    if (!is_bus_text(entry.label)) return std::unexpected(Error{"the tray's texts must be UTF-8 text without NUL"});
    for (const std::string& key : entry.shortcut)
      if (!is_bus_text(key)) return std::unexpected(Error{"the tray's texts must be UTF-8 text without NUL"});
    if (auto checked = check_entries(entry.children, level + 1); !checked) return checked;
  }
  return {};
}

}  // namespace

Result<> check_settings(const ItemSettings& settings) {
  for (const std::string_view text : {settings.id, settings.title, settings.tooltip})
    if (!is_bus_text(text)) return std::unexpected(Error{"the tray's texts must be UTF-8 text without NUL"});
  return check_entries(settings.menu, 1);
}

}  // namespace status_notifier
