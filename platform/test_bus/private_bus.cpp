/*
 * Runs a private dbus-daemon as a child of the test program and reports its bus address.
 * spawn_tied starts a child with stdout on a pipe, and that child is set up to get SIGTERM when
 * its parent dies. first_line reads one line from that pipe. start_private_bus combines the two
 * and hands the daemon to a gtest environment, whose TearDown kills, reaps and releases it after
 * the tests.
 */
#include "platform/test_bus/private_bus.h"

#include <signal.h>
#include <sys/prctl.h>

#include <gtest/gtest.h>

namespace test_bus {
namespace {

// Stops the daemon once every test has run.
class DaemonStop : public testing::Environment {
 public:
  explicit DaemonStop(GSubprocess* daemon) : daemon_(daemon) {}
  void TearDown() override {
    // Kill, then wait so the child is reaped, then drop the reference that the spawn returned.
    g_subprocess_force_exit(daemon_);
    g_subprocess_wait(daemon_, nullptr, nullptr);
    g_object_unref(daemon_);
  }

 private:
  GSubprocess* daemon_;
};

}  // namespace

GSubprocess* spawn_tied(const char* const* argv, GError** error) {
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
  // The setup runs in the child before exec, so the death signal request carries into dbus-daemon
  // and holds even if the test program crashes.
  g_subprocess_launcher_set_child_setup(
      launcher, [](gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }, nullptr, nullptr);
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv, error);
  g_object_unref(launcher);
  return process;
}

std::string first_line(GSubprocess* process) {
  GDataInputStream* out = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process));
  char* line = g_data_input_stream_read_line(out, nullptr, nullptr, nullptr);
  g_object_unref(out);
  std::string text = line != nullptr ? line : "";
  g_free(line);
  return text;
}

std::string start_private_bus(bool export_address) {
  const char* const argv[] = {"dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=1", nullptr};
  GError* error = nullptr;
  GSubprocess* daemon = spawn_tied(argv, &error);
  if (daemon == nullptr) {
    g_clear_error(&error);
    return {};
  }
  testing::AddGlobalTestEnvironment(new DaemonStop(daemon));
  // --print-address=1 makes the daemon write its address to the piped stdout; this blocks until
  // that line arrives or the pipe closes.
  std::string address = first_line(daemon);
  if (export_address && !address.empty()) g_setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), TRUE);
  return address;
}

}  // namespace test_bus
