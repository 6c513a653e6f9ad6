// The item object (org.kde.StatusNotifierItem at /StatusNotifierItem): its
// properties read from the item's current settings, and the clicks on the
// icon that the host hands over, delivered to the item's listener from an
// idle callback after the call has been answered.

#include <optional>
#include <string_view>

#include "platform/status_notifier/item_state.h"

namespace status_notifier {
namespace {

// The interface as the bus sees it: each property here has a branch in on_get_property, and each
// method a branch in on_method_call (Scroll included), so a name added here needs a branch there
// too, or a read answers UnknownProperty and a call UnknownMethod. GDBus checks incoming arguments
// against these signatures, which is why the handlers read them without checking.
constexpr const char* item_interface_xml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="Activate">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="Scroll">
      <arg type="i" name="delta" direction="in"/>
      <arg type="s" name="orientation" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg type="s" name="status"/>
    </signal>
  </interface>
</node>)xml";

// An a(iiay) list as the convention carries icons: empty when there is no icon, otherwise exactly
// one (width, height, bytes) entry built from the pixmap.
GVariant* pixmaps(const std::optional<Pixmap>& icon) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(iiay)"));
  if (icon) {
    // Element size 1, so the length passed is the byte count: 4 × width × height for a pixmap made
    // by pixmap_from_rgba.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, icon->argb.data(), icon->argb.size(), 1);
    g_variant_builder_add(&list, "(ii@ay)", icon->width, icon->height, bytes);
  }
  return g_variant_builder_end(&list);
}

GVariant* no_pixmaps() { return pixmaps(std::nullopt); }

// user_data is the Item that export_object registered. Every read goes to the item's current
// settings, so whatever update_item stored shows at the next read without exporting again.
GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                          GError** error, gpointer user_data) {
  const Item& item = *static_cast<const Item*>(user_data);
  const ItemSettings& s = item.settings;
  const std::string_view name = property;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(s.id.c_str());
  if (name == "Title") return g_variant_new_string(item_title(s).c_str());
  if (name == "Status") return g_variant_new_string(item_status(s));
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconPixmap") return pixmaps(s.icon);
  // The item carries one pixmap only, so the overlay and attention images are always empty lists.
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return no_pixmaps();
  // Every image is sent as a pixmap, so every icon name is empty.
  if (name == "IconName" || name == "OverlayIconName" || name == "AttentionIconName" || name == "AttentionMovieName")
    return g_variant_new_string("");
  // The tuple is (icon name, icon pixmaps, title, description): the tooltip text fills the title
  // slot, and the others stay empty.
  if (name == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), s.tooltip.c_str(), "");
  if (name == "ItemIsMenu") return g_variant_new_boolean(s.item_is_menu);
  if (name == "Menu") return g_variant_new_object_path(menu_object_path);
  // Any name not matched above: the error is set and no value is returned.
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return nullptr;
}

// Carries a click from the method call to the idle callback. The item is held weakly, so a pending
// click keeps nothing alive.
struct PendingClick {
  std::weak_ptr<Item> item;
  Click click;
  std::int32_t x;
  std::int32_t y;
};

// Runs once from the main loop. It delivers nothing when the item is gone, withdrawn or has no
// listener. Returning G_SOURCE_REMOVE ends the source, and the destroy notify given to
// g_idle_add_full then frees the PendingClick.
gboolean deliver_click(gpointer data) {
  const auto* pending = static_cast<PendingClick*>(data);
  if (const auto item = pending->item.lock(); item && !item->withdrawn && item->on_clicked)
    item->on_clicked(pending->click, pending->x, pending->y);
  return G_SOURCE_REMOVE;
}

// Scroll and unknown names give none, so on_method_call falls through to its own checks.
std::optional<Click> click_of(std::string_view method) {
  if (method == "Activate") return Click::primary;
  if (method == "SecondaryActivate") return Click::secondary;
  if (method == "ContextMenu") return Click::context;
  return std::nullopt;
}

// A click on the icon is answered at once and handed to the listener from
// the loop. The host opens the exported menu by itself (on a primary click
// too while ItemIsMenu is set). Scrolling means nothing here.
void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer user_data) {
  const Item& item = *static_cast<const Item*>(user_data);
  const std::string_view name = method;
  if (const auto click = click_of(name)) {
    gint32 x = 0, y = 0;
    g_variant_get(parameters, "(ii)", &x, &y);
    // The reply goes out before the listener runs, so the host's call never waits on it.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // item.self is copied into a weak reference. The lambda frees the PendingClick once the source
    // is removed, whether or not the click was delivered.
    g_idle_add_full(G_PRIORITY_DEFAULT, deliver_click, new PendingClick{item.self, *click, x, y},
                    [](gpointer data) { delete static_cast<PendingClick*>(data); });
    return;
  }
  // Scroll is answered with an empty reply and otherwise ignored.
  if (name == "Scroll") return g_dbus_method_invocation_return_value(invocation, nullptr);
  g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s", method);
}

// No setter: all the properties are read-only.
const GDBusInterfaceVTable item_vtable{on_method_call, on_get_property, nullptr, {}};

}  // namespace

std::string item_title(const ItemSettings& settings) {
  // For example, title "" with tooltip "Sync" gives "Sync"; any non-empty title wins over the
  // tooltip.
  return settings.title.empty() ? settings.tooltip : settings.title;
}

const char* item_status(const ItemSettings& settings) { return settings.visible ? "Active" : "Passive"; }

guint register_item_object(Item& item, GError** error) {
  return export_object(item, item_object_path, item_interface_xml, item_vtable, error);
}

}  // namespace status_notifier
