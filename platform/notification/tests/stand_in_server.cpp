// A notification server for tests. It owns org.freedesktop.Notifications on
// the session bus named by DBUS_SESSION_BUS_ADDRESS, answers the four
// methods of the freedesktop notification interface, and appends each
// Notify and CloseNotification call to RECORD_FILE as one JSON line:
//
//   {"method":"Notify","id":1,"app_name":..,"replaces_id":..,"app_icon":..,
//    "summary":..,"body":..,"actions":[..],"hints":{..},"expire_timeout":..}
//   {"method":"CloseNotification","id":1}
//
// A test drives it through org.sorbenta.StandInNotifications on the same
// object: InvokeAction(u id, s key) emits ActionInvoked, and
// Expire(u id, u reason) emits NotificationClosed.
//
// Usage: stand_in_notification_server RECORD_FILE [--markup]
// --markup advertises "body-markup". Prints "ready" on standard output once
// it owns the name; ends on SIGTERM or SIGINT, or when it loses the name.

#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// The object path for both interfaces and for every signal this server emits.
constexpr const char* path = "/org/freedesktop/Notifications";
// Used both as the bus name and as the interface name, in emit and in on_call's dispatch.
constexpr const char* notifications = "org.freedesktop.Notifications";

// main registers interfaces[0] and interfaces[1] in this order on the same path, both served by
// on_call; GDBus refuses calls to methods not declared here, or with the wrong argument types,
// before on_call runs.
constexpr const char* introspection = R"xml(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
  <interface name="org.sorbenta.StandInNotifications">
    <method name="InvokeAction"><arg type="u" direction="in"/><arg type="s" direction="in"/></method>
    <method name="Expire"><arg type="u" direction="in"/><arg type="u" direction="in"/></method>
  </interface>
</node>)xml";

// State shared by every callback through its user data; next_id starts at 1 so that 0 is never
// assigned, because replaces_id 0 means a new notification.
struct Server {
  std::FILE* record = nullptr;
  bool markup = false;
  guint32 next_id = 1;
  GMainLoop* loop = nullptr;
};

// Flushing after each line, and writing before the reply goes out, means a test that has its reply
// can already read the line.
void write_line(Server& server, const nlohmann::json& line) {
  std::fputs((line.dump() + "\n").c_str(), server.record);
  std::fflush(server.record);
}

// The five basic hint types become JSON values (a byte such as urgency becomes a number); any
// other type is stored as g_variant_print text with its type annotations.
nlohmann::json hint_value(GVariant* value) {
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BYTE)) return g_variant_get_byte(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) return static_cast<bool>(g_variant_get_boolean(value));
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) return g_variant_get_string(value, nullptr);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) return g_variant_get_int32(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) return g_variant_get_uint32(value);
  char* printed = g_variant_print(value, TRUE);
  nlohmann::json text = printed;
  g_free(printed);
  return text;
}

// A null destination broadcasts the signal; it always carries the freedesktop path and interface,
// even when a test-interface call triggered it.
void emit(GDBusConnection* bus, const char* signal, GVariant* parameters) {
  g_dbus_connection_emit_signal(bus, nullptr, path, notifications, signal, parameters, nullptr);
}

void on_call(GDBusConnection* bus, const gchar*, const gchar*, const gchar* interface, const gchar* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  Server& server = *static_cast<Server*>(data);
  // Any call not on the freedesktop interface is on the test interface; there, any method other
  // than InvokeAction is handled as Expire.
  if (std::strcmp(interface, notifications) != 0) {
    guint32 id = 0;
    if (std::strcmp(method, "InvokeAction") == 0) {
      const char* key = nullptr;
      // "&s" borrows the key from parameters, so it needs no freeing and stays valid for this call
      // only.
      g_variant_get(parameters, "(u&s)", &id, &key);
      emit(bus, "ActionInvoked", g_variant_new("(us)", id, key));
    } else {
      guint32 reason = 0;
      g_variant_get(parameters, "(uu)", &id, &reason);
      emit(bus, "NotificationClosed", g_variant_new("(uu)", id, reason));
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
    return;
  }
  if (std::strcmp(method, "GetCapabilities") == 0) {
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&list, "s", "actions");
    g_variant_builder_add(&list, "s", "body");
    // body-markup is advertised only with --markup; the service tests show the body is escaped
    // only when it is.
    if (server.markup) g_variant_builder_add(&list, "s", "body-markup");
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &list));
  } else if (std::strcmp(method, "GetServerInformation") == 0) {
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(ssss)", "stand-in", "sorbenta", "1.0", "1.2"));
  } else if (std::strcmp(method, "Notify") == 0) {
    const char *app_name, *app_icon, *summary, *body;
    guint32 replaces_id = 0;
    GVariantIter* actions = nullptr;
    GVariantIter* hints = nullptr;
    gint32 expire_timeout = 0;
    g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app_name, &replaces_id, &app_icon, &summary, &body, &actions,
                  &hints, &expire_timeout);
    // A non-zero replaces_id is reused as the answer without checking that it was issued;
    // otherwise ids count up, so two new notifications get 1 and 2.
    const guint32 id = replaces_id != 0 ? replaces_id : server.next_id++;
    nlohmann::json line{{"method", "Notify"},   {"id", id},           {"app_name", app_name},
                        {"replaces_id", replaces_id}, {"app_icon", app_icon}, {"summary", summary},
                        {"body", body},         {"actions", nlohmann::json::array()},
                        {"hints", nlohmann::json::object()}, {"expire_timeout", expire_timeout}};
    for (const char* action = nullptr; g_variant_iter_loop(actions, "&s", &action);) line["actions"].push_back(action);
    const char* key = nullptr;
    GVariant* value = nullptr;
    while (g_variant_iter_loop(hints, "{&sv}", &key, &value)) line["hints"][key] = hint_value(value);
    // Iterators produced by "as" and "a{sv}" in g_variant_get belong to the caller and are freed
    // here.
    g_variant_iter_free(actions);
    g_variant_iter_free(hints);
    write_line(server, line);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  } else {
    guint32 id = 0;
    g_variant_get(parameters, "(u)", &id);
    write_line(server, {{"method", "CloseNotification"}, {"id", id}});
    // Reason 3 is emitted for any closed id, whether or not that id was ever shown.
    emit(bus, "NotificationClosed", g_variant_new("(uu)", id, 3u));
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Accepts the record path alone, or the path followed by exactly "--markup"; usage errors exit
  // with 2, runtime failures with 1.
  if (argc < 2 || (argc == 3 && std::strcmp(argv[2], "--markup") != 0) || argc > 3) {
    std::fprintf(stderr, "usage: %s RECORD_FILE [--markup]\n", argv[0]);
    return 2;
  }
  Server server;
  server.markup = argc == 3;
  // Append mode keeps any existing lines in the file.
  server.record = std::fopen(argv[1], "a");
  if (server.record == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    std::fprintf(stderr, "no session bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
  // Only method calls are handled; there are no property handlers.
  const GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
  for (int i = 0; i < 2; ++i) {
    g_dbus_connection_register_object(bus, path, node->interfaces[i], &vtable, &server, nullptr, nullptr);
  }
  server.loop = g_main_loop_new(nullptr, FALSE);
  // DO_NOT_QUEUE makes a taken name fail at once: the lost callback then quits the loop, and
  // "ready" is printed only once the name is owned.
  const guint name = g_bus_own_name_on_connection(
      bus, notifications, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
      [](GDBusConnection*, const gchar*, gpointer) {
        std::puts("ready");
        std::fflush(stdout);
      },
      [](GDBusConnection*, const gchar*, gpointer data) { g_main_loop_quit(static_cast<Server*>(data)->loop); },
      &server, nullptr);
  // Both SIGTERM and SIGINT quit the loop; returning G_SOURCE_REMOVE removes each handler after it
  // first runs.
  auto quit = [](gpointer data) -> gboolean {
    g_main_loop_quit(static_cast<Server*>(data)->loop);
    return G_SOURCE_REMOVE;
  };
  g_unix_signal_add(SIGTERM, quit, &server);
  g_unix_signal_add(SIGINT, quit, &server);
  g_main_loop_run(server.loop);
  // Cleanup after the loop: the name is released first, then the record file is closed and the
  // rest freed.
  g_bus_unown_name(name);
  g_main_loop_unref(server.loop);
  std::fclose(server.record);
  g_dbus_node_info_unref(node);
  g_object_unref(bus);
  return 0;
}
