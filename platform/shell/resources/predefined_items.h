#pragma once
// The predefined menu items: the standard entries a menu can carry, with
// their default texts and accelerators and what they do when chosen. A few
// belong to another system's application menu (HideOthers, ShowAll,
// Services): they can be made like any other but are left out when a menu
// is shown on this desktop.

#include <optional>
#include <string>
#include <string_view>

#include "platform/shell/port/port.h"

namespace shell::resources {

enum class PredefinedItem {
  separator, copy, cut, paste, select_all, undo, redo, minimize, maximize, fullscreen,
  hide, hide_others, show_all, close_window, quit, about, services,
};

// The item named as pages name it ("Copy", "SelectAll", ...), or none.
std::optional<PredefinedItem> predefined_item_named(std::string_view name);
std::string_view predefined_item_name(PredefinedItem item);

// Its text when the page gives none; `app_name` goes into "About <name>".
std::string default_predefined_text(PredefinedItem item, std::string_view app_name);
std::optional<Accelerator> predefined_accelerator(PredefinedItem item);
// Whether a menu on this desktop shows it.
bool predefined_item_shown(PredefinedItem item);
// The editing command it runs in the web view, if it is one.
std::optional<EditCommand> predefined_edit_command(PredefinedItem item);

}  // namespace shell::resources
