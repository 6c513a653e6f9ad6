#pragma once
// Every page command of the shell and its facilities, in one table.

#include "platform/shell/types/shell_types.h"

namespace shell::commands {

// Fills the application's command table with the shell's and the
// facilities' page commands.
void install_page_commands(const AppHandle& app);

}  // namespace shell::commands
