// A window's menu bar: a GtkMenuBar at the top of the window's box, above
// the web view, with one group of accelerators that the window activates
// while it has the focus. A new bar replaces the old one, widgets and keys.

#include <memory>

#include "platform/shell/desktop/desktop_port.h"
#include "platform/shell/desktop/glib_support.h"
#include "platform/shell/desktop/native_menu.h"
#include "platform/shell/desktop/native_window.h"

namespace shell::desktop {
namespace {

void take_bar_away(PortWindow& window) {
  if (window.menu_bar != nullptr) {
    gtk_widget_destroy(window.menu_bar);
    window.menu_bar = nullptr;
  }
  if (window.menu_bar_keys != nullptr) {
    gtk_window_remove_accel_group(window.window, window.menu_bar_keys);
    g_clear_object(&window.menu_bar_keys);
  }
  window.menu_bar_activated.reset();
}

}  // namespace

Result<> set_menu_bar(PortWindow* window, const MenuSpec* menu, MenuActivated on_activated) {
  if (auto live = window_alive(window); !live) return live;
  take_bar_away(*window);
  if (menu == nullptr) return {};

  // A choice is told from the loop, once GTK has closed the menu, unless
  // this bar has been replaced or taken away by then: its entry numbers
  // would name another menu's entries.
  window->menu_bar_activated = std::make_shared<const MenuActivated>(std::move(on_activated));
  auto chosen = std::make_shared<const EntryChosen>(
      [activated = std::weak_ptr(window->menu_bar_activated)](std::size_t entry) {
        call_on_main([activated, entry] {
          if (auto current = activated.lock(); current && *current) (*current)(entry);
        });
      });
  window->menu_bar_keys = gtk_accel_group_new();
  gtk_window_add_accel_group(window->window, window->menu_bar_keys);
  window->menu_bar = gtk_menu_bar_new();
  fill_menu(GTK_MENU_SHELL(window->menu_bar), menu->entries, window->menu_bar_keys, std::move(chosen));
  gtk_box_pack_start(window->content, window->menu_bar, FALSE, FALSE, 0);
  gtk_box_reorder_child(window->content, window->menu_bar, 0);
  gtk_widget_show(window->menu_bar);
  return {};
}

}  // namespace shell::desktop
