// The least GIO-only program that claims org.morvane.sorbenta on the session
// bus or, when an instance holds it, hands its command line over with the
// program's own hand-over call and ends with exit code 0. The start-up
// benchmark measures the program's second launch against this one's.

#include <gio/gio.h>

#include <string>
#include <vector>

#include "platform/single_instance/launch_call.h"

namespace {

constexpr const char* identifier = "org.morvane.sorbenta";

void answer(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
            GDBusMethodInvocation* invocation, gpointer) {
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return 1;
  const std::vector<std::string> arguments(argv, argv + argc);
  gchar* directory = g_get_current_dir();
  const std::string path = single_instance::launch_object_path(identifier);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, identifier, path.c_str(), single_instance::launch_interface,
                                                single_instance::launch_method,
                                                single_instance::launch_parameters(arguments, directory), nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  g_free(directory);
  if (reply != nullptr) {
    g_variant_unref(reply);
    return 0;
  }
  g_clear_error(&error);
  // Nobody holds the identifier: this launch does, answering hand-overs.
  static const GDBusInterfaceVTable vtable{answer, nullptr, nullptr, {}};
  g_dbus_connection_register_object(bus, path.c_str(), single_instance::launch_interface_info(), &vtable, nullptr,
                                    nullptr, nullptr);
  g_bus_own_name_on_connection(bus, identifier, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, nullptr, nullptr, nullptr,
                               nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
