#pragma once
// Desktop entry files (freedesktop Desktop Entry Specification) that start
// this executable: the link-scheme handler and the log-in start entry.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/runtime/error.h"

namespace shell::desktop {

// One argument of an Exec key, quoted as the Desktop Entry Specification
// asks (double quotes; '"', '`', '$' and '\' escaped; '%' doubled), then
// escaped as a string value (every '\' doubled). Texts that a desktop entry
// can't carry (not UTF-8, or holding control characters) are an error.
Result<std::string> exec_argument(std::string_view argument);

// The running executable (/proc/self/exe resolved) as the first argument of
// an Exec key, quoted as exec_argument does.
Result<std::string> exec_program();

struct DesktopEntry {
  std::string name;
  std::vector<std::string> exec;  // already quoted arguments and field codes
  std::vector<std::string> mime_types;
  bool no_display = false;
};
std::string render(const DesktopEntry& entry);

// Makes `path` hold `content`, creating the parent folders: nothing is
// written when it already does, otherwise it is replaced atomically
// (update_file).
Result<> write_file(const std::filesystem::path& path, std::string_view content);

}  // namespace shell::desktop
