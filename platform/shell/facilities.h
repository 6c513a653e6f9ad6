#pragma once
// The shell's facilities: single instance, deep links, desktop notifications,
// the URL opener and log-in start. Each backend implements them.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/shell/app.h"

namespace shell {

// ---------------------------------------------------------------- single instance
// Called in the running instance, on its main thread, with a second launch's
// arguments (program path first) and working directory.
using SecondInstanceCallback =
    std::function<void(const AppHandle&, std::vector<std::string> arguments, std::string working_directory)>;
// Registered as "single-instance". When another instance with the context's
// identifier runs, hands this launch over and ends the process with code 0.
Facility single_instance_facility(SecondInstanceCallback on_second_instance);

// ---------------------------------------------------------------- deep links
inline constexpr std::string_view deep_link_event = "deep-link://new-url";
// Registered as "deep-link"; reads its schemes from the context's plug-in
// settings ("deep-link" / "desktop" / "schemes"). On start it records a lone
// argument of a configured scheme as the current deep link.
Facility deep_link_facility();
bool deep_link_present(const AppHandle& app);
// Registers every configured scheme for the user with the desktop.
Result<> deep_link_register_all(const AppHandle& app);
// The current deep links of the launch, or none.
Result<std::optional<std::vector<url::Url>>> deep_link_current(const AppHandle& app);
// A forwarded command line: when it holds exactly the program path and one URL
// of a configured scheme, that URL becomes the only current deep link and
// "deep-link://new-url" is emitted with a one-element JSON array.
void deep_link_handle_arguments(const AppHandle& app, std::span<const std::string> arguments);

// ---------------------------------------------------------------- notifications, opener
Facility notification_facility();                 // "notification"
Facility opener_facility(bool intercept_links);   // "opener"

// ---------------------------------------------------------------- log-in start
Facility autostart_facility(std::vector<std::string> extra_arguments);  // "autostart"
Result<> autostart_enable(const AppHandle& app);
Result<> autostart_disable(const AppHandle& app);
Result<bool> autostart_is_enabled(const AppHandle& app);

}  // namespace shell
