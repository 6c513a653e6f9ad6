#pragma once
// The name under which the desktop port library exports its function table,
// and the library's file name next to the program.

#include "platform/shell/port/port.h"

namespace shell::desktop {

inline constexpr const char* port_symbol = "sorbenta_desktop_port";
inline constexpr const char* port_library = "libsorbenta_desktop_port.so";
using PortEntry = const Port* (*)();

}  // namespace shell::desktop
