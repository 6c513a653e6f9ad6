#pragma once
// The setup hook: brings up the window, the link sources and the facilities
// that need the running application, in a fixed order.

#include "platform/shell/app/app.h"

namespace sorbenta {

// The first failing step's error; later steps don't run.
shell::Result<> setup_app(shell::AppHandle app);

}  // namespace sorbenta
