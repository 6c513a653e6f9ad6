// Starting at log-in through an XDG autostart entry:
// $XDG_CONFIG_HOME/autostart/<identifier>.desktop.

#include <glib.h>

#include <filesystem>
#include <system_error>

#include "platform/shell/desktop/desktop_entry.h"
#include "platform/shell/desktop/desktop_port.h"

namespace shell::desktop {
namespace {

// g_get_user_config_dir follows XDG_CONFIG_HOME, so the entry lands under autostart there with the
// entry's file name.
std::filesystem::path autostart_path(const AutostartEntry& entry) {
  return std::filesystem::path(g_get_user_config_dir()) / "autostart" / entry.entry_name;
}

// The Exec key starts with the quoted executable, then each extra argument quoted in turn. The
// first argument that can't be quoted fails the whole write and leaves any existing file
// untouched.
Result<> write_entry(const AutostartEntry& autostart) {
  auto program = exec_program();
  if (!program) return std::unexpected(program.error());
  DesktopEntry entry{.name = autostart.display_name, .exec = {*program}, .mime_types = {}, .no_display = false};
  for (const auto& argument : autostart.extra_arguments) {
    auto quoted = exec_argument(argument);
    if (!quoted) return std::unexpected(quoted.error());
    entry.exec.push_back(*quoted);
  }
  return write_file(autostart_path(autostart), render(entry));
}

}  // namespace

// Enabling rewrites the entry (write_file skips unchanged content); disabling deletes it.
Result<> set_autostart(void*, const AutostartEntry& entry, bool enabled) {
  if (enabled) return write_entry(entry);
  std::error_code error;
  std::filesystem::remove(autostart_path(entry), error);  // an absent entry is already disabled
  if (error) return fail("can't remove the autostart entry: " + error.message());
  return {};
}

Result<bool> autostart_enabled(void*, const AutostartEntry& entry) {
  std::error_code error;
  // A missing file reports an error of no_such_file_or_directory, which counts as disabled rather
  // than as a failure.
  const bool present = std::filesystem::is_regular_file(autostart_path(entry), error);
  if (error && error != std::errc::no_such_file_or_directory)
    return fail("can't read the autostart entry: " + error.message());
  return present;
}

}  // namespace shell::desktop
