#pragma once
// The running application: its facilities, context and launch arguments,
// its events, and the exit. Everything here is called on the main
// (event-loop) thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/types/shell_types.h"

namespace shell {

// Adds a facility to the running application: it is initialised at once.
Result<> add_facility(const AppHandle& app, Facility facility);
bool has_facility(const AppHandle& app, std::string_view name);
const AppContext& context(const AppHandle& app);
// The process's arguments as the builder was given them, program path first.
const std::vector<std::string>& launch_arguments(const AppHandle& app);
// The context's default window icon, or none.
std::optional<Image> default_window_icon(const AppHandle& app);
// Asks the event loop to end; the exit clean-up runs (tray removed,
// single-instance claim given up) and the process ends with `code`.
void exit_app(const AppHandle& app, int code);

// ---------------------------------------------------------------- events
// Listens to events of `name` targeted at the application; the listener id.
std::uint32_t listen(const AppHandle& app, std::string_view name, EventListener listener);
// Calls every listener of `name` at once, on this thread, before returning.
void emit(const AppHandle& app, std::string_view name, std::string payload);

}  // namespace shell
