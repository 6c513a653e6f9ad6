#pragma once
// The shell's facilities: single instance, deep links, desktop notifications,
// the URL opener and log-in start. Their records live in the application's
// facility registry; what they do on the desktop goes through the port.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/shell/types/shell_types.h"

namespace shell {

// ---------------------------------------------------------------- single instance
// Called in the running instance, on its main thread, with a second launch's
// arguments (program path first) and working directory.
using SecondInstanceCallback =
    std::function<void(const AppHandle&, std::vector<std::string> arguments, std::string working_directory)>;
// Registered as "single-instance". Claims the context's identifier through
// the builder's backend; when another instance holds it, hands this launch's
// arguments and working directory over and ends the process with code 0 (an
// instance that can't be reached: a message and exit code 101). The
// identifier is given up at exit.
Facility single_instance_facility(SecondInstanceCallback on_second_instance);
// Claims `identifier` before the application and its context are built, so
// that a second launch hands over at once: it ends the process here, with
// exit code 0 (an instance that can't be reached: a message and exit code
// 101). The single-instance facility of an application built from this
// builder takes the claim over instead of claiming again.
void claim_single_instance_early(AppBuilder& builder, const std::string& identifier);

// ---------------------------------------------------------------- deep links
inline constexpr std::string_view deep_link_event = "deep-link://new-url";
// Registered as "deep-link"; reads its schemes from the context's plug-in
// settings ("deep-link" / "desktop" / "schemes"). On start it records a lone
// launch argument of a configured scheme as the current deep link.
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
// "opener"; with `intercept_links` a page script hands clicks that would
// open a new window on http, https, mailto and tel links to the page
// bridge's "plugin:opener|open_url".
Facility opener_facility(bool intercept_links);

// ---------------------------------------------------------------- log-in start
Facility autostart_facility(std::vector<std::string> extra_arguments);  // "autostart"
Result<> autostart_enable(const AppHandle& app);
Result<> autostart_disable(const AppHandle& app);
Result<bool> autostart_is_enabled(const AppHandle& app);

}  // namespace shell
