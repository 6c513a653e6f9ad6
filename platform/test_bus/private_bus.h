#pragma once
// For tests that talk D-Bus: a dbus-daemon of the test program's own, which
// ends with the program even when the program dies, and the wait on the
// default main context that such tests share.

#include <gio/gio.h>

#include <string>

namespace test_bus {

// A child process with its standard output on a pipe, ended (SIGTERM) when
// the test program ends.
GSubprocess* spawn_tied(const char* const* argv, GError** error);

// One line of the child's standard output, without its newline; empty at
// the end of the output.
std::string first_line(GSubprocess* process);

// Starts a private session bus for the whole test program: its address, or
// empty when dbus-daemon could not be started. With `export_address` the
// bus becomes the program's session bus (DBUS_SESSION_BUS_ADDRESS). The
// daemon is stopped when the program's tests are over.
std::string start_private_bus(bool export_address);

// Iterates the default main context until `condition` holds; false after a
// generous limit (20 s).
template <class Condition>
bool spin_until(Condition condition) {
  const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  while (!condition()) {
    if (g_get_monotonic_time() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

}  // namespace test_bus
