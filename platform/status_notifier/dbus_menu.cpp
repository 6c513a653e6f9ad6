// The item's menu as com.canonical.dbusmenu: a root (id 0) whose children are
// the menu entries with ids 1, 2, ... in order. A "clicked" event on an entry
// is answered first and handed to the item's listener from an idle callback.

#include <string_view>
#include <vector>

#include "platform/status_notifier/item_state.h"

namespace status_notifier {
namespace {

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

// The layout never changes, so it keeps its first revision.
constexpr guint32 layout_revision = 1;

GDBusInterfaceInfo* menu_interface() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(menu_interface_xml, nullptr);
  return node->interfaces[0];
}

bool is_entry(const Item& item, gint32 id) { return id >= 1 && static_cast<std::size_t>(id) <= item.settings.menu.size(); }
bool is_known(const Item& item, gint32 id) { return id == 0 || is_entry(item, id); }

// The convention marks an access key with "_"; a literal one is doubled.
std::string escaped_label(std::string_view label) {
  std::string out;
  for (const char c : label) {
    out += c;
    if (c == '_') out += '_';
  }
  return out;
}

std::vector<std::string> strings_of(GVariant* array) {
  std::vector<std::string> out;
  GVariantIter iter;
  const char* text = nullptr;
  g_variant_iter_init(&iter, array);
  while (g_variant_iter_next(&iter, "&s", &text)) out.emplace_back(text);
  return out;
}

bool wanted(const std::vector<std::string>& names, std::string_view name) {
  if (names.empty()) return true;
  for (const auto& n : names)
    if (n == name) return true;
  return false;
}

// One node's properties, limited to `names` unless that is empty.
GVariant* node_properties(const Item& item, gint32 id, const std::vector<std::string>& names) {
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
  auto add = [&](const char* name, GVariant* value) {
    if (wanted(names, name))
      g_variant_builder_add(&props, "{sv}", name, value);
    else
      g_variant_unref(g_variant_ref_sink(value));
  };
  if (id == 0) {
    add("children-display", g_variant_new_string("submenu"));
  } else {
    const MenuEntry& entry = item.settings.menu[static_cast<std::size_t>(id - 1)];
    add("type", g_variant_new_string("standard"));
    add("label", g_variant_new_string(escaped_label(entry.label).c_str()));
    add("enabled", g_variant_new_boolean(entry.enabled));
    add("visible", g_variant_new_boolean(TRUE));
  }
  return g_variant_builder_end(&props);
}

GVariant* layout_node(const Item& item, gint32 id, gint32 depth, const std::vector<std::string>& names) {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (id == 0 && depth != 0) {
    for (std::size_t i = 1; i <= item.settings.menu.size(); ++i)
      g_variant_builder_add(&children, "v", layout_node(item, static_cast<gint32>(i), depth - 1, names));
  }
  return g_variant_new("(i@a{sv}@av)", id, node_properties(item, id, names), g_variant_builder_end(&children));
}

struct PendingClick {
  std::weak_ptr<Item> item;
  std::size_t index;
};

gboolean deliver_click(gpointer data) {
  const auto* click = static_cast<PendingClick*>(data);
  if (const auto item = click->item.lock(); item && !item->withdrawn && item->on_menu_activated)
    item->on_menu_activated(click->index);
  return G_SOURCE_REMOVE;
}

// Queues the click of an entry; other events (hovered, opened, closed) and
// clicks on the root mean nothing here.
void take_event(Item& item, gint32 id, std::string_view event) {
  if (event != "clicked" || !is_entry(item, id)) return;
  g_idle_add_full(G_PRIORITY_DEFAULT, deliver_click, new PendingClick{item.self, static_cast<std::size_t>(id - 1)},
                  [](gpointer data) { delete static_cast<PendingClick*>(data); });
}

void unknown_id(GDBusMethodInvocation* invocation, gint32 id) {
  g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "unknown menu item %d",
                                        id);
}

void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer user_data) {
  Item& item = *static_cast<Item*>(user_data);
  const std::string_view name = method;
  if (name == "GetLayout") {
    gint32 parent = 0, depth = 0;
    GVariant* names = nullptr;
    g_variant_get(parameters, "(ii@as)", &parent, &depth, &names);
    const auto property_names = strings_of(names);
    g_variant_unref(names);
    if (!is_known(item, parent)) return unknown_id(invocation, parent);
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(u@(ia{sv}av))", layout_revision, layout_node(item, parent, depth, property_names)));
  } else if (name == "GetGroupProperties") {
    GVariant* ids = nullptr;
    GVariant* names = nullptr;
    g_variant_get(parameters, "(@ai@as)", &ids, &names);
    const auto property_names = strings_of(names);
    GVariantBuilder out;
    g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
    GVariantIter iter;
    gint32 id = 0;
    g_variant_iter_init(&iter, ids);
    while (g_variant_iter_next(&iter, "i", &id))
      if (is_known(item, id)) g_variant_builder_add(&out, "(i@a{sv})", id, node_properties(item, id, property_names));
    g_variant_unref(ids);
    g_variant_unref(names);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&out)));
  } else if (name == "GetProperty") {
    gint32 id = 0;
    const char* property = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &property);
    if (!is_known(item, id)) return unknown_id(invocation, id);
    GVariant* props = g_variant_ref_sink(node_properties(item, id, {property}));
    GVariant* value = g_variant_lookup_value(props, property, nullptr);
    g_variant_unref(props);
    if (!value)
      return g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                   "menu item %d has no property %s", id, property);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    g_variant_unref(value);
  } else if (name == "Event") {
    gint32 id = 0;
    const char* event = nullptr;
    g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
    if (!is_known(item, id)) return unknown_id(invocation, id);
    const std::string event_id = event;
    g_dbus_method_invocation_return_value(invocation, nullptr);
    take_event(item, id, event_id);
  } else if (name == "EventGroup") {
    GVariantIter* events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &events);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    std::vector<std::pair<gint32, std::string>> taken;
    gint32 id = 0;
    const char* event = nullptr;
    while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr)) {
      if (is_known(item, id))
        taken.emplace_back(id, event);
      else
        g_variant_builder_add(&errors, "i", id);
    }
    g_variant_iter_free(events);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai)", g_variant_builder_end(&errors)));
    for (const auto& [event_item, event_id] : taken) take_event(item, event_item, event_id);
  } else if (name == "AboutToShow") {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (name == "AboutToShowGroup") {
    GVariant* ids = nullptr;
    g_variant_get(parameters, "(@ai)", &ids);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    GVariantIter iter;
    gint32 id = 0;
    g_variant_iter_init(&iter, ids);
    while (g_variant_iter_next(&iter, "i", &id))
      if (!is_known(item, id)) g_variant_builder_add(&errors, "i", id);
    g_variant_unref(ids);
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                                        g_variant_builder_end(&errors)));
  } else {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s",
                                          method);
  }
}

GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                          GError** error, gpointer) {
  const std::string_view name = property;
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection") return g_variant_new_string("ltr");
  if (name == "Status") return g_variant_new_string("normal");
  if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return nullptr;
}

const GDBusInterfaceVTable menu_vtable{on_method_call, on_get_property, nullptr, {}};

}  // namespace

guint register_menu_object(Item& item, GError** error) {
  return g_dbus_connection_register_object(item.connection, menu_object_path, menu_interface(), &menu_vtable, &item,
                                           nullptr, error);
}

}  // namespace status_notifier
