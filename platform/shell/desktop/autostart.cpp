// Starting at log-in through an XDG autostart entry:
// $XDG_CONFIG_HOME/autostart/<identifier>.desktop.

#include <glib.h>

#include <filesystem>
#include <system_error>

#include "platform/shell/desktop/desktop_entry.h"
#include "platform/shell/desktop/app_state.h"
#include "platform/shell/facilities.h"

namespace shell {
namespace {

std::filesystem::path autostart_path(const AppHandle& app) {
  return std::filesystem::path(g_get_user_config_dir()) / "autostart" / desktop::desktop_file_name(app);
}

// The facility's record: the extra arguments of the log-in start.
struct AutostartState {
  std::vector<std::string> extra_arguments;
};

Result<std::shared_ptr<AutostartState>> autostart_state(const AppHandle& app) {
  auto state = desktop::facility_record<AutostartState>(app, "autostart");
  if (!state) return fail("the autostart facility is not added");
  return state;
}

}  // namespace

Facility autostart_facility(std::vector<std::string> extra_arguments) {
  auto initialize = [extra_arguments = std::move(extra_arguments)](AppHandle app) -> Result<> {
    desktop::set_facility_record(app, "autostart", std::make_shared<AutostartState>(AutostartState{extra_arguments}));
    return {};
  };
  return Facility{.name = "autostart", .initialize = std::move(initialize), .page_scripts = {}};
}

Result<> autostart_enable(const AppHandle& app) {
  auto state = autostart_state(app);
  if (!state) return std::unexpected(state.error());
  auto program = desktop::exec_program();
  if (!program) return std::unexpected(program.error());
  desktop::DesktopEntry entry{.name = desktop::display_name(app), .exec = {*program}, .mime_types = {},
                              .no_display = false};
  for (const auto& argument : (*state)->extra_arguments) {
    auto quoted = desktop::exec_argument(argument);
    if (!quoted) return std::unexpected(quoted.error());
    entry.exec.push_back(*quoted);
  }
  return desktop::write_file(autostart_path(app), desktop::render(entry));
}

Result<> autostart_disable(const AppHandle& app) {
  if (auto state = autostart_state(app); !state) return std::unexpected(state.error());
  std::error_code error;
  std::filesystem::remove(autostart_path(app), error);  // an absent entry is already disabled
  if (error) return fail("can't remove the autostart entry: " + error.message());
  return {};
}

Result<bool> autostart_is_enabled(const AppHandle& app) {
  if (auto state = autostart_state(app); !state) return std::unexpected(state.error());
  std::error_code error;
  const bool present = std::filesystem::is_regular_file(autostart_path(app), error);
  if (error && error != std::errc::no_such_file_or_directory) {
    return fail("can't read the autostart entry: " + error.message());
  }
  return present;
}

}  // namespace shell
