// The least GIO-only program that claims org.morvane.sorbenta on the session
// bus or, when an instance holds it, hands its command line over and ends
// with exit code 0. The start-up benchmark measures the program's second
// launch against this one's hand-over.

#include <gio/gio.h>

namespace {

int on_command_line(GApplication*, GApplicationCommandLine*, gpointer) { return 0; }

// The first instance keeps running, holding the identifier.
void on_startup(GApplication* application, gpointer) { g_application_hold(application); }

}  // namespace

int main(int argc, char** argv) {
  GApplication* application = g_application_new("org.morvane.sorbenta", G_APPLICATION_HANDLES_COMMAND_LINE);
  g_signal_connect(application, "command-line", G_CALLBACK(on_command_line), nullptr);
  g_signal_connect(application, "startup", G_CALLBACK(on_startup), nullptr);
  const int status = g_application_run(application, argc, argv);
  g_object_unref(application);
  return status;
}
