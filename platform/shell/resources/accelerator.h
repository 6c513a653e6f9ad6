#pragma once
// Menu accelerators as pages write them ("CmdOrCtrl+Shift+N", "Alt+F4",
// "Ctrl+=", "Super+Space"): modifiers and exactly one key, joined by "+",
// read without regard to letter case. "CmdOrCtrl" is Control on this
// desktop; "Cmd", "Command", "Super" and "Meta" are the Super key.

#include <expected>
#include <string>
#include <string_view>

#include "platform/shell/port/port.h"

namespace shell::resources {

// The accelerator, its key named as X keysyms are; or an error text naming
// the accelerator.
std::expected<Accelerator, std::string> parse_accelerator(std::string_view text);

}  // namespace shell::resources
