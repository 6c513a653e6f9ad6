#pragma once
// GTK menu items built from the port's menu records: the one builder of the
// window's menu bar and of its context menus.

#include <gtk/gtk.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/shell/port/port.h"

namespace shell::desktop {

// Called, from inside GTK's "activate" emission, with the number of the
// entry that was activated (a click, Return, or its accelerator).
using EntryChosen = std::function<void(std::size_t entry)>;

// The key and modifiers of an accelerator; none for a key name that X does
// not know, or a combination GTK does not take as an accelerator.
struct AcceleratorKeys {
  guint key = 0;
  GdkModifierType modifiers = GdkModifierType(0);
};
std::optional<AcceleratorKeys> accelerator_keys(const Accelerator& accelerator);

// Appends the items of `entries` to `shell`, numbered depth-first from 0 (a
// submenu before its children), shown. With `keys`, the accelerators are
// added to that group, which activates them while its window has the
// focus; without, they are only shown beside the text. A check item shows
// the MenuSpec's mark, also after it is activated: the one who handles the
// choice decides the new mark and builds the menu again.
void fill_menu(GtkMenuShell* shell, const std::vector<MenuEntrySpec>& entries, GtkAccelGroup* keys,
               std::shared_ptr<const EntryChosen> chosen);

}  // namespace shell::desktop
