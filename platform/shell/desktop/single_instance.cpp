// Single instance through GApplication's D-Bus uniqueness: the first launch
// owns the application identifier on the session bus; a later launch sends
// its arguments and working directory to it and ends with exit code 0.

#include <gio/gio.h>

#include "platform/shell/desktop/app_state.h"
#include "platform/shell/facilities.h"
#include "platform/shell/core/guard.h"
#include "platform/shell/runtime.h"

namespace shell {
namespace {

// The running instance's claim: the GApplication that owns the identifier
// and the callback for second launches.
struct SingleInstanceClaim {
  std::weak_ptr<AppState> app;
  SecondInstanceCallback on_second_instance;
  GApplication* application = nullptr;
};

int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer data) {
  auto* claim = static_cast<SingleInstanceClaim*>(data);
  auto state = claim->app.lock();
  if (!state) return 0;
  int count = 0;
  gchar** argv = g_application_command_line_get_arguments(command_line, &count);
  // Arguments are texts: one that is not valid UTF-8 is skipped, as in the
  // process's own list, except the program path, which always comes first.
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    if (i == 0 || g_utf8_validate(argv[i], -1, nullptr)) arguments.emplace_back(argv[i]);
  }
  g_strfreev(argv);
  const gchar* cwd = g_application_command_line_get_cwd(command_line);
  core::call_guarded([&] {
    claim->on_second_instance(AppHandle{state}, std::move(arguments), cwd != nullptr ? cwd : "");
  });
  return 0;
}

// Hands this launch's command line to the running instance and waits until
// its callback has returned.
void hand_over(GApplication* application) {
  auto arguments = process_arguments();
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  g_application_run(application, static_cast<int>(arguments.size()), argv.data());
}

}  // namespace

Facility single_instance_facility(SecondInstanceCallback on_second_instance) {
  auto initialize = [on_second_instance = std::move(on_second_instance)](AppHandle app) -> Result<> {
    const std::string& identifier = context(app).config.identifier;
    if (!g_application_id_is_valid(identifier.c_str())) {
      return fail("\"" + identifier + "\" is not a valid application identifier");
    }
    GApplication* application = g_application_new(identifier.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE);
    auto claim = std::make_shared<SingleInstanceClaim>(SingleInstanceClaim{app.state, on_second_instance, application});
    g_signal_connect(application, "command-line", G_CALLBACK(on_command_line), claim.get());
    GError* error = nullptr;
    if (!g_application_register(application, nullptr, &error)) {
      // No session bus to claim the identifier on: this launch runs as its
      // own first instance.
      g_clear_error(&error);
    } else if (g_application_get_is_remote(application)) {
      hand_over(application);
      exit_process(0);
    }
    desktop::set_facility_record(app, "single-instance", claim);
    // At exit the identifier is given up on the bus.
    app.state->on_exit.push_back([claim] {
      g_clear_object(&claim->application);
    });
    return {};
  };
  return Facility{.name = "single-instance", .initialize = std::move(initialize), .page_scripts = {}};
}

}  // namespace shell
