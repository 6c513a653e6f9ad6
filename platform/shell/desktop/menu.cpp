// Menus of the desktop backend: plain records that the tray exports to the
// notification area. Their texts travel over D-Bus, which carries UTF-8 only.

#include "platform/shell/app.h"
#include "platform/status_notifier/status_notifier.h"

namespace shell {
namespace {

using status_notifier::is_bus_text;

}  // namespace

Result<MenuItem> menu_item(const AppHandle&, std::string id, std::string text, bool enabled,
                           std::optional<std::string> accelerator) {
  if (!is_bus_text(id)) return fail("a menu item id must be UTF-8 text without NUL");
  if (!is_bus_text(text)) return fail("the text of menu item \"" + id + "\" must be UTF-8 text without NUL");
  return MenuItem{std::move(id), std::move(text), enabled, std::move(accelerator)};
}

Result<Menu> menu_with_items(const AppHandle&, std::vector<MenuItem> items) { return Menu{std::move(items)}; }

}  // namespace shell
