// Context menus of a window: a GtkMenu attached to the window, shown at a
// point of its web view or at the pointer, holding the keyboard and pointer
// grab as any context menu does. A call from a page message comes with no
// window-system event, so the menu is placed on the web view's own GDK
// window with an explicit rectangle rather than at a triggering event.
//
// The menu lives until GTK has closed it: its "deactivate" (Escape, a click
// outside, a choice) schedules the end on the loop, where the menu goes and
// the choice, if any, is told. One context menu is open at a time: a new one
// closes the open one without a choice, as the grab moves to the new one.

#include <cmath>
#include <memory>
#include <optional>

#include "platform/shell/desktop/desktop_port.h"
#include "platform/shell/desktop/native_menu.h"
#include "platform/shell/desktop/native_window.h"

namespace shell::desktop {
namespace {

struct OpenPopup {
  GtkWidget* menu = nullptr;    // referenced until the end
  GtkWidget* window = nullptr;  // referenced, for its "destroy" handler
  MenuActivated on_activated;
  std::optional<std::size_t> chosen;
  bool closing = false;
};

OpenPopup* shown_popup = nullptr;  // the one that holds the grab now

gboolean finish(gpointer data) {
  std::unique_ptr<OpenPopup> popup(static_cast<OpenPopup*>(data));
  g_signal_handlers_disconnect_by_data(popup->window, popup.get());
  g_signal_handlers_disconnect_by_data(popup->menu, popup.get());
  gtk_widget_destroy(popup->menu);
  g_object_unref(popup->menu);
  g_object_unref(popup->window);
  const std::optional<std::size_t> chosen = popup->chosen;
  const MenuActivated on_activated = std::move(popup->on_activated);
  popup.reset();
  if (chosen && on_activated) on_activated(*chosen);
  return G_SOURCE_REMOVE;
}

// The menu has closed; GTK activates the chosen item, if any, right after
// this, in the same call.
void on_deactivate(GtkMenuShell*, gpointer data) {
  auto* popup = static_cast<OpenPopup*>(data);
  if (popup->closing) return;
  popup->closing = true;
  if (shown_popup == popup) shown_popup = nullptr;
  g_idle_add(finish, popup);
}

// The window goes while its menu is open: the menu closes without a choice.
void on_window_destroy(GtkWidget*, gpointer data) {
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(static_cast<OpenPopup*>(data)->menu));
}

}  // namespace

Result<> popup_menu(PortWindow* window, const MenuSpec& menu, std::optional<MenuPosition> at,
                    MenuActivated on_activated) {
  if (auto live = window_alive(window); !live) return live;
  GtkWidget* view = GTK_WIDGET(window->view);
  GdkWindow* target = gtk_widget_get_window(view);
  if (target == nullptr || !gtk_widget_get_mapped(view)) return fail("the window is not shown");

  // The rectangle is in the coordinates of the GDK window the web view draws
  // in: its own, or its parent's with the web view at its allocation.
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(view)));
  GdkRectangle point{0, 0, 1, 1};
  if (at) {
    const double scale = gtk_widget_get_scale_factor(view);
    GtkAllocation allocation{};
    gtk_widget_get_allocation(view, &allocation);
    const bool own_window = gtk_widget_get_has_window(view) != FALSE;
    point.x = (own_window ? 0 : allocation.x) + static_cast<int>(std::lround(at->x / scale));
    point.y = (own_window ? 0 : allocation.y) + static_cast<int>(std::lround(at->y / scale));
  } else if (pointer != nullptr) {
    gdk_window_get_device_position(target, pointer, &point.x, &point.y, nullptr);
  }

  if (shown_popup != nullptr) gtk_menu_shell_deactivate(GTK_MENU_SHELL(shown_popup->menu));

  auto popup = std::make_unique<OpenPopup>();
  popup->on_activated = std::move(on_activated);
  OpenPopup* open = popup.get();
  popup->menu = GTK_WIDGET(g_object_ref(gtk_menu_new()));
  popup->window = GTK_WIDGET(g_object_ref(window->window));
  fill_menu(GTK_MENU_SHELL(popup->menu), menu.entries, nullptr,
            std::make_shared<const EntryChosen>([open](std::size_t entry) { open->chosen = entry; }));
  gtk_menu_attach_to_widget(GTK_MENU(popup->menu), popup->window, nullptr);
  g_signal_connect(popup->menu, "deactivate", G_CALLBACK(on_deactivate), open);
  g_signal_connect(popup->window, "destroy", G_CALLBACK(on_window_destroy), open);

  // GTK takes the grab's device and time from the event that asked for the
  // menu. A page's call comes with none: it is given one of the pointer,
  // now, with no button held (so that no release chooses an entry).
  GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
  trigger->button.window = GDK_WINDOW(g_object_ref(target));  // released with the event
  trigger->button.time = GDK_CURRENT_TIME;
  trigger->button.button = 0;
  if (pointer != nullptr) gdk_event_set_device(trigger, pointer);
  gtk_menu_popup_at_rect(GTK_MENU(popup->menu), target, &point, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                         trigger);
  gdk_event_free(trigger);
  if (!gtk_widget_get_visible(popup->menu)) {
    // GTK shows no menu that can't take the grab (another program holds it).
    // Its end is now, unless a "deactivate" on the way has scheduled it.
    const bool scheduled = popup->closing;
    popup->closing = true;
    OpenPopup* failed = popup.release();
    if (!scheduled) finish(failed);
    return fail("the menu could not be shown: the pointer or keyboard is held elsewhere");
  }
  shown_popup = popup.release();  // freed by finish, after "deactivate"
  return {};
}

}  // namespace shell::desktop
