/*
 * Gives the two places a port library may lie for a program path, beside it first and then in the
 * installed folder relative to it, and returns the first of them that exists, or an error naming
 * the library and both folders.
 */
#include "platform/shell/loader/port_location.h"

#include <system_error>

#include "platform/shell/desktop/port_symbol.h"

namespace shell {

std::array<std::filesystem::path, 2> port_library_candidates(const std::filesystem::path& program) {
  const auto folder = program.parent_path();
  return {folder / desktop::port_library,
          (folder / installed_port_folder).lexically_normal() / desktop::port_library};
}

Result<std::filesystem::path> find_port_library(const std::filesystem::path& program) {
  const auto candidates = port_library_candidates(program);
  for (const auto& candidate : candidates) {
    std::error_code error;
    // An error from exists() counts as absent, and the loop goes on to the next candidate.
    if (std::filesystem::exists(candidate, error)) return candidate;
  }
  return fail(std::string(desktop::port_library) + " is neither beside the program (" +
              candidates[0].parent_path().string() + ") nor in its installed folder (" +
              candidates[1].parent_path().string() + ")");
}

}  // namespace shell
