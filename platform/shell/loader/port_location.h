#pragma once
// Where the desktop port library lies, relative to the program: beside it in
// the build tree, or in the installed prefix's private library folder
// (bin/sorbenta and lib/<multiarch>/sorbenta/libsorbenta_desktop_port.so).
// Only these two folders are looked in: never the working directory, the
// library search path or anything the environment names.

#include <array>
#include <filesystem>
#include <string_view>

#include "platform/shell/runtime/error.h"

namespace shell {

// The folder of the installed port, relative to the installed program's
// folder, as the build's install layout puts it.
inline constexpr std::string_view installed_port_folder = SORBENTA_PORT_FOLDER_FROM_PROGRAM;

// The places the port library may be for the program at `program` (an
// absolute path), in the order they are tried.
std::array<std::filesystem::path, 2> port_library_candidates(const std::filesystem::path& program);

// The first of those places that holds the library; an error naming the
// library and both folders when none does.
Result<std::filesystem::path> find_port_library(const std::filesystem::path& program);

}  // namespace shell
