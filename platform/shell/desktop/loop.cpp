// The desktop port's loop: GTK opened once per process, the default GLib
// main loop, and calls onto it from idle sources.

#include <gtk/gtk.h>

#include "platform/shell/desktop/desktop_port.h"
#include "platform/shell/desktop/glib_support.h"
#include "platform/shell/desktop/web_context.h"

namespace shell::desktop {
namespace {

GMainLoop* main_loop() {
  static GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  return loop;
}

}  // namespace

Result<> start(void*, PortStart start) {
  if (!gtk_init_check(nullptr, nullptr)) return fail("can't open the display");
  prepare_web_context(std::move(start));
  return {};
}

void run_loop(void*) { g_main_loop_run(main_loop()); }

void quit_loop(void*) { g_main_loop_quit(main_loop()); }

void call_on_main_loop(void*, std::function<void()> call) { call_on_main(std::move(call)); }

}  // namespace shell::desktop
