// GTK menus from the port's menu records: text items with a GtkAccelLabel
// (the text as it is: no mnemonics, no markup), check items, separators,
// submenus and items with a small picture beside the text.

#include "platform/shell/desktop/native_menu.h"

#include <algorithm>
#include <climits>

namespace shell::desktop {
namespace {

constexpr int icon_size = 16;  // logical pixels, the size of menu pictures

// What an item's "activate" handler needs: whom to tell and the number to
// tell; freed with the handler.
struct ItemBinding {
  std::shared_ptr<const EntryChosen> chosen;
  std::size_t entry = 0;
  bool checked = false;
};

void on_item_activate(GtkMenuItem* item, gpointer data) {
  auto* binding = static_cast<ItemBinding*>(data);
  if (GTK_IS_CHECK_MENU_ITEM(item)) {
    // GTK has flipped the mark already. The MenuSpec's mark goes back, without
    // its own "activate" being heard as a second choice.
    g_signal_handlers_block_by_func(item, reinterpret_cast<gpointer>(on_item_activate), data);
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), binding->checked ? TRUE : FALSE);
    g_signal_handlers_unblock_by_func(item, reinterpret_cast<gpointer>(on_item_activate), data);
  }
  (*binding->chosen)(binding->entry);
}

void bind_activation(GtkWidget* item, std::shared_ptr<const EntryChosen> chosen, std::size_t entry, bool checked) {
  auto* binding = new ItemBinding{std::move(chosen), entry, checked};
  g_signal_connect_data(
      item, "activate", G_CALLBACK(on_item_activate), binding,
      [](gpointer data, GClosure*) { delete static_cast<ItemBinding*>(data); }, GConnectFlags(0));
}

// The picture scaled to fit the menu's icon size, its sides' ratio kept;
// none when the pixels don't make the given size.
GdkPixbuf* icon_pixbuf(const Image& icon) {
  const auto pixels = rgba(icon);
  if (icon.width == 0 || icon.height == 0 || icon.width > INT_MAX / 4 || icon.height > INT_MAX) return nullptr;
  if (pixels.size() != std::size_t{icon.width} * icon.height * 4) return nullptr;
  g_autoptr(GBytes) bytes = g_bytes_new(pixels.data(), pixels.size());  // a copy: the image may go first
  const int width = static_cast<int>(icon.width);
  const int height = static_cast<int>(icon.height);
  g_autoptr(GdkPixbuf) full = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, width, height, width * 4);
  const int longer = std::max(width, height);
  const int scaled_width = std::max(1, static_cast<int>(static_cast<long long>(width) * icon_size / longer));
  const int scaled_height = std::max(1, static_cast<int>(static_cast<long long>(height) * icon_size / longer));
  return gdk_pixbuf_scale_simple(full, scaled_width, scaled_height, GDK_INTERP_BILINEAR);
}

// Puts the entry's text (and picture) in `item`; the label shows the
// accelerators that reach `item`.
GtkAccelLabel* label_item(GtkWidget* item, const MenuEntrySpec& entry) {
  GtkWidget* label = gtk_accel_label_new(entry.text.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
  g_autoptr(GdkPixbuf) picture = entry.icon ? icon_pixbuf(*entry.icon) : nullptr;
  if (picture != nullptr) {
    // GtkImageMenuItem is deprecated: a box with the picture and the label.
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_pixbuf(picture), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), box);
  } else {
    gtk_container_add(GTK_CONTAINER(item), label);
  }
  return GTK_ACCEL_LABEL(label);
}

void add_accelerator(GtkWidget* item, GtkAccelLabel* label, const MenuEntrySpec& entry, GtkAccelGroup* keys) {
  if (!entry.accelerator) return;
  const auto accelerator = accelerator_keys(*entry.accelerator);
  if (!accelerator) return;
  if (keys != nullptr) {
    gtk_widget_add_accelerator(item, "activate", keys, accelerator->key, accelerator->modifiers, GTK_ACCEL_VISIBLE);
  } else {
    gtk_accel_label_set_accel(label, accelerator->key, accelerator->modifiers);
  }
}

void fill_numbered(GtkMenuShell* shell, const std::vector<MenuEntrySpec>& entries, GtkAccelGroup* keys,
                   const std::shared_ptr<const EntryChosen>& chosen, std::size_t& next) {
  for (const MenuEntrySpec& entry : entries) {
    const std::size_t number = next++;
    GtkWidget* item = nullptr;
    switch (entry.kind) {
      case MenuEntryKind::separator:
        item = gtk_separator_menu_item_new();
        break;
      case MenuEntryKind::submenu: {
        item = gtk_menu_item_new();
        label_item(item, entry);
        GtkWidget* submenu = gtk_menu_new();
        fill_numbered(GTK_MENU_SHELL(submenu), entry.children, keys, chosen, next);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
        break;
      }
      case MenuEntryKind::check: {
        item = gtk_check_menu_item_new();
        GtkAccelLabel* label = label_item(item, entry);
        // Set before the handler is bound: setting the mark activates the item.
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked ? TRUE : FALSE);
        add_accelerator(item, label, entry, keys);
        bind_activation(item, chosen, number, entry.checked);
        break;
      }
      case MenuEntryKind::item: {
        item = gtk_menu_item_new();
        GtkAccelLabel* label = label_item(item, entry);
        add_accelerator(item, label, entry, keys);
        bind_activation(item, chosen, number, false);
        break;
      }
    }
    gtk_widget_set_sensitive(item, entry.enabled ? TRUE : FALSE);
    gtk_widget_show_all(item);
    gtk_menu_shell_append(shell, item);
  }
}

}  // namespace

std::optional<AcceleratorKeys> accelerator_keys(const Accelerator& accelerator) {
  if (accelerator.key.empty()) return std::nullopt;
  const guint key = gdk_keyval_from_name(accelerator.key.c_str());
  if (key == GDK_KEY_VoidSymbol || key == 0) return std::nullopt;
  int modifiers = 0;
  if (accelerator.control) modifiers |= GDK_CONTROL_MASK;
  if (accelerator.shift) modifiers |= GDK_SHIFT_MASK;
  if (accelerator.alt) modifiers |= GDK_MOD1_MASK;
  if (accelerator.super) modifiers |= GDK_SUPER_MASK;
  // Accelerators are matched on the lower-case key, Shift being a modifier.
  const AcceleratorKeys keys{gdk_keyval_to_lower(key), GdkModifierType(modifiers)};
  if (!gtk_accelerator_valid(keys.key, keys.modifiers)) return std::nullopt;
  return keys;
}

void fill_menu(GtkMenuShell* shell, const std::vector<MenuEntrySpec>& entries, GtkAccelGroup* keys,
               std::shared_ptr<const EntryChosen> chosen) {
  std::size_t next = 0;
  fill_numbered(shell, entries, keys, chosen, next);
}

}  // namespace shell::desktop
