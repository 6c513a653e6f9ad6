#pragma once
// Starting the application: the builder and context in, the event loop run
// until an exit is asked for. Called on the main thread.

#include "platform/shell/types/shell_types.h"

namespace shell {

// Builds the application from the builder and the context and runs its event
// loop. Initialises the facilities in order (a second launch ends inside the
// single-instance facility with exit code 0), then loads the backend's port
// (a port that can't be loaded ends the start with exit code 101) and calls
// the setup hook; a failing setup is the fatal stop "Failed to setup app: " +
// error. The loop ends the process with the exit code that was asked for.
// Returns an error of building or running; success only when the loop ended
// without an exit being asked for (the recording port's loop does).
Result<> build_and_run(AppBuilder builder, AppContext context);

// Loads the backend's port now rather than in build_and_run, so that loading
// it overlaps other start-up work; a port that can't be loaded ends the start
// with a message and exit code 101. Call it once this launch is known to be
// the first instance (see claim_single_instance_early).
void load_port_early(AppBuilder& builder);

}  // namespace shell
