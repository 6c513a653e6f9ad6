#pragma once
// Running commands to their answer on the default main context.

#include <gio/gio.h>
#include <signal.h>
#include <sys/prctl.h>

#include <optional>
#include <string>

#include "platform/notification/notification.h"

namespace notification::testing_support {

// A child process that ends with the test program, even when the program
// dies before it can stop the child. Its standard output is a pipe.
inline GSubprocess* spawn_tied(const char* const* argv, GError** error) {
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
  g_subprocess_launcher_set_child_setup(
      launcher, [](gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }, nullptr, nullptr);
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv, error);
  g_object_unref(launcher);
  return process;
}

// Reads one line of the child's standard output (its "ready" or address).
inline std::string first_line(GSubprocess* process) {
  GDataInputStream* out = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process));
  char* line = g_data_input_stream_read_line(out, nullptr, nullptr, nullptr);
  g_object_unref(out);
  std::string text = line != nullptr ? line : "";
  g_free(line);
  return text;
}

template <class F>
bool spin_until(F condition) {
  const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  while (!condition()) {
    if (g_get_monotonic_time() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

inline std::expected<Json, std::string> run(Service& service, std::string_view command, const Json& args) {
  std::optional<std::expected<Json, std::string>> answer;
  run_command(service, command, args, [&](std::expected<Json, std::string> result) { answer = std::move(result); });
  if (!spin_until([&] { return answer.has_value(); })) return std::unexpected(std::string("no answer"));
  return *answer;
}

}  // namespace notification::testing_support
