#pragma once
// The pages' side joined to the running application: it subscribes to the
// application's events and fills in the windows' delegate, so that the
// rooms below hand pages what concerns them without knowing of pages.

#include "platform/shell/types/shell_types.h"

namespace shell {

// Called once, when the application is built.
void attach_pages(const AppHandle& app);

}  // namespace shell
