#pragma once
// The start of an application without its loop, shared by build_and_run and
// the test port's driver: the facilities in order, then the backend's port,
// loaded and started.

#include "platform/shell/types/shell_types.h"

namespace shell {

struct StartedApp {
  AppHandle app;
  Result<> facilities;  // the first facility that failed, if any
  Result<> port;        // the port's start (display, web context), once the facilities are in
};

// A port that can't be loaded ends the process with a message and exit
// code 101; a second launch ends inside the single-instance facility.
StartedApp start_app(AppBuilder& builder, AppContext context);

// Runs the setup hook as the loop does: observed as "setup", guarded.
Result<> run_setup_hook(const AppHandle& app, const SetupHook& setup);

// Drops every callback the application holds (they may hold its handles),
// so that its records can be freed; the test driver's teardown.
void drop_callbacks(AppState& state);

}  // namespace shell
