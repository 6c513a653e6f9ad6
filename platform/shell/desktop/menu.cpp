// Menus of the desktop backend: plain records that the tray exports to the
// notification area. Their texts travel over D-Bus, which carries UTF-8 only.

#include <glib.h>

#include "platform/shell/app.h"

namespace shell {
namespace {

bool is_bus_text(const std::string& text) {
  // With an explicit length a NUL byte fails the check too.
  return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

}  // namespace

Result<MenuItem> menu_item(const AppHandle&, std::string id, std::string text, bool enabled,
                           std::optional<std::string> accelerator) {
  if (!is_bus_text(id)) return fail("a menu item id must be UTF-8 text without NUL");
  if (!is_bus_text(text)) return fail("the text of menu item \"" + id + "\" must be UTF-8 text without NUL");
  return MenuItem{std::move(id), std::move(text), enabled, std::move(accelerator)};
}

Result<Menu> menu_with_items(const AppHandle&, std::vector<MenuItem> items) { return Menu{std::move(items)}; }

}  // namespace shell
