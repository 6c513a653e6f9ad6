// The desktop port's loop: GTK opened once per process, the default GLib
// main loop, calls onto it from idle sources, and the session's SIGTERM
// taken on it as a request to end.

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

#include "platform/shell/desktop/desktop_port.h"
#include "platform/shell/desktop/glib_support.h"
#include "platform/shell/desktop/web_context.h"

namespace shell::desktop {
namespace {

GMainLoop* main_loop() {
  static GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  return loop;
}

// The current application's answer to SIGTERM (the end of the desktop
// session, a service manager's stop): it ends the program through the normal
// exit, so that its clean-up runs and WebKit's processes finish their writes.
std::function<void()>& end_of_session() {
  static std::function<void()> answer;
  return answer;
}

gboolean on_terminate(gpointer) {
  if (end_of_session()) end_of_session()();
  return G_SOURCE_CONTINUE;
}

}  // namespace

Result<> start(void*, PortStart start) {
  if (!gtk_init_check(nullptr, nullptr)) return fail("can't open the display");
  static const guint terminate_source = g_unix_signal_add(SIGTERM, on_terminate, nullptr);
  (void)terminate_source;
  end_of_session() = std::move(start.end_of_session);
  prepare_web_context(std::move(start));
  return {};
}

void run_loop(void*) { g_main_loop_run(main_loop()); }

void quit_loop(void*) { g_main_loop_quit(main_loop()); }

void call_on_main_loop(void*, std::function<void()> call) { call_on_main(std::move(call)); }

}  // namespace shell::desktop
