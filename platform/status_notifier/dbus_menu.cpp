// The item's menu as com.canonical.dbusmenu on the bus. The calls are
// answered by answer_menu_call; a click is handed to the item's listener from
// an idle callback, after its call has been answered.

#include <cstdint>

#include "platform/status_notifier/item_state.h"
#include "platform/status_notifier/menu_calls.h"

namespace status_notifier {
namespace {

// Introspection data for the menu object: its methods are answered by on_method_call and its four
// read-only properties by on_get_property; the signals are only declared here.
constexpr const char* menu_interface_xml = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)xml";

// A click waiting for the loop, with the revision of the menu it was made
// in: a click on a menu that has been replaced since is dropped, since its
// number may now name another entry.
struct PendingClick {
  // Weak, so a queued click neither keeps the item alive nor reaches it after it is freed.
  std::weak_ptr<Item> item;
  std::uint32_t revision;
  // Position of the clicked entry as answer_menu_call reports it, passed unchanged to the
  // listener.
  std::size_t index;
};

// Runs once from the main loop and calls the listener only if the item still exists, is not
// withdrawn, shows the same revision and has a listener; G_SOURCE_REMOVE drops the source, and
// GLib then calls the destroy function that deletes the PendingClick.
gboolean deliver_click(gpointer data) {
  const auto* click = static_cast<PendingClick*>(data);
  if (const auto item = click->item.lock();
      item && !item->withdrawn && item->menu_revision == click->revision && item->on_menu_activated)
    item->on_menu_activated(click->index);
  return G_SOURCE_REMOVE;
}

// Sender, path and interface are ignored: every call on the menu object goes through
// answer_menu_call with the current menu and revision, and user_data is the Item given at
// registration.
void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer user_data) {
  Item& item = *static_cast<Item*>(user_data);
  const MenuAnswer answer = answer_menu_call(item.settings.menu, item.menu_revision, method, parameters);
  // A rejected call gets an InvalidArgs error carrying its message, and none of its clicks are
  // queued.
  if (answer.error) {
    g_dbus_method_invocation_return_error_literal(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                  answer.error->c_str());
    return;
  }
  // The reply is sent before any listener runs; each click is only queued, tagged with the
  // revision at answer time, and the destroy notify deletes it when its source goes away.
  g_dbus_method_invocation_return_value(invocation, answer.reply);
  for (const std::size_t index : answer.clicked)
    g_idle_add_full(G_PRIORITY_DEFAULT, deliver_click, new PendingClick{item.self, item.menu_revision, index},
                    [](gpointer data) { delete static_cast<PendingClick*>(data); });
}

// Property values do not depend on the item, so user_data is unused; an unknown name yields null
// with UnknownProperty set for GDBus to return.
GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                          GError** error, gpointer) {
  GVariant* value = menu_property(property);
  if (!value) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return value;
}

// No set_property handler, since every property is declared read-only.
const GDBusInterfaceVTable menu_vtable{on_method_call, on_get_property, nullptr, {}};

}  // namespace

// Returns 0 with error set when parsing or registration fails, as export_object does.
guint register_menu_object(Item& item, GError** error) {
  return export_object(item, menu_object_path, menu_interface_xml, menu_vtable, error);
}

}  // namespace status_notifier
