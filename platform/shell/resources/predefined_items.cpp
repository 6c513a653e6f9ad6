/*
 * Maps each predefined menu item to the name pages use for it, its default text, an optional
 * Control accelerator and whether this desktop shows it. All of these come from one constant
 * table, which every lookup scans linearly. The six editing items also map to web view edit
 * commands through a separate switch. The About text is built from the application name instead of
 * from the table.
 */
#include "platform/shell/resources/predefined_items.h"

namespace shell::resources {
namespace {

// One row per item. shift adds Shift to the Control accelerator, and shown set to false hides the
// item when a menu renders.
struct Entry {
  PredefinedItem item;
  std::string_view name;
  std::string_view text;
  std::string_view accelerator_key;  // with Control; empty: none
  bool shift = false;
  bool shown = true;
};

// Redo differs from Undo only by shift, which gives Control+Shift+z. The first row, Separator, is
// also what entry_of falls back to.
constexpr Entry entries[] = {
    {PredefinedItem::separator, "Separator", "", ""},
    {PredefinedItem::copy, "Copy", "Copy", "c"},
    {PredefinedItem::cut, "Cut", "Cut", "x"},
    {PredefinedItem::paste, "Paste", "Paste", "v"},
    {PredefinedItem::select_all, "SelectAll", "Select All", "a"},
    {PredefinedItem::undo, "Undo", "Undo", "z"},
    {PredefinedItem::redo, "Redo", "Redo", "z", true},
    {PredefinedItem::minimize, "Minimize", "Minimize", ""},
    {PredefinedItem::maximize, "Maximize", "Maximize", ""},
    {PredefinedItem::fullscreen, "Fullscreen", "Fullscreen", ""},
    {PredefinedItem::hide, "Hide", "Hide", ""},
    {PredefinedItem::hide_others, "HideOthers", "Hide Others", "", false, false},
    {PredefinedItem::show_all, "ShowAll", "Show All", "", false, false},
    {PredefinedItem::close_window, "CloseWindow", "Close Window", "w"},
    {PredefinedItem::quit, "Quit", "Quit", "q"},
    {PredefinedItem::about, "About", "About", ""},
    {PredefinedItem::services, "Services", "Services", "", false, false},
};

// A linear scan that falls back to the first row when no row matches the item.
const Entry& entry_of(PredefinedItem item) {
  for (const Entry& entry : entries)
    if (entry.item == item) return entry;
  return entries[0];
}

}  // namespace

// Names match exactly and are case-sensitive: "SelectAll" is found, "selectall" is not.
std::optional<PredefinedItem> predefined_item_named(std::string_view name) {
  for (const Entry& entry : entries)
    if (entry.name == name) return entry.item;
  return std::nullopt;
}

std::string_view predefined_item_name(PredefinedItem item) { return entry_of(item).name; }

std::string default_predefined_text(PredefinedItem item, std::string_view app_name) {
  // With app_name "Fuzz" this gives "About Fuzz"; with an empty name it gives just "About".
  if (item == PredefinedItem::about) return app_name.empty() ? "About" : "About " + std::string(app_name);
  return std::string(entry_of(item).text);
}

std::optional<Accelerator> predefined_accelerator(PredefinedItem item) {
  const Entry& entry = entry_of(item);
  // Only rows with a key get an accelerator: Copy yields Control+c, Redo yields Control+Shift+z,
  // and Minimize yields none.
  if (entry.accelerator_key.empty()) return std::nullopt;
  return Accelerator{.control = true, .shift = entry.shift, .key = std::string(entry.accelerator_key)};
}

bool predefined_item_shown(PredefinedItem item) { return entry_of(item).shown; }

// Only the six editing items give a command; separators, window items and the rest give none.
std::optional<EditCommand> predefined_edit_command(PredefinedItem item) {
  switch (item) {
    case PredefinedItem::copy: return EditCommand::copy;
    case PredefinedItem::cut: return EditCommand::cut;
    case PredefinedItem::paste: return EditCommand::paste;
    case PredefinedItem::select_all: return EditCommand::select_all;
    case PredefinedItem::undo: return EditCommand::undo;
    case PredefinedItem::redo: return EditCommand::redo;
    default: return std::nullopt;
  }
}

}  // namespace shell::resources
