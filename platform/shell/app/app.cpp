// The running application: facilities added while it runs, its context and
// launch arguments, its events and the exit request.

#include "platform/shell/app/app.h"

#include <utility>

#include "platform/shell/app/app_services.h"
#include "platform/shell/app/state.h"

namespace shell {

// Empties each window's handler list when the application state goes away, which releases the
// handlers even if a window state lives on through its own handles.
AppState::~AppState() {
  for (auto& [label, window] : core.windows.windows) window.state->core.handlers.clear();
}

Result<> add_facility(const AppHandle& app, Facility facility) {
  // A failing observation stops the addition and returns its error before the facility is
  // initialized.
  if (auto observed = observe_step(app, "facility " + facility.name); !observed) return observed;
  return core::initialize_facility(app.state->core.facilities, app, std::move(facility));
}

bool has_facility(const AppHandle& app, std::string_view name) {
  return core::facility_registered(app.state->core.facilities, name);
}

const AppContext& context(const AppHandle& app) { return app.state->core.context; }

const std::vector<std::string>& launch_arguments(const AppHandle& app) { return app.state->arguments; }

std::optional<Image> default_window_icon(const AppHandle& app) { return app.state->core.context.default_window_icon; }

void exit_app(const AppHandle& app, int code) {
  (void)observe_step(app, "exit " + std::to_string(code));
  core::request_exit(app.state->core, code);
  // Before the port has started, only the exit request is recorded, since there is no loop to
  // quit.
  if (app.state->port) app.state->port->quit_loop(app.state->port->self);
}

std::uint32_t listen(const AppHandle& app, std::string_view name, EventListener listener) {
  // Returns 0 without registering the listener when the observation fails.
  if (!observe_step(app, "listen " + std::string(name))) return 0;
  return core::bus_listen(app.state->core.events, name, std::move(listener));
}

void emit(const AppHandle& app, std::string_view name, std::string payload) {
  if (!observe_step(app, "emit " + std::string(name) + " " + payload)) return;
  core::bus_publish(app.state->core.events, name, payload);
}

void emit_to_app_listeners(const AppHandle& app, std::string_view name, const std::string& payload) {
  // Goes straight to bus_emit, without the observation step and without bus_publish, unlike emit.
  core::bus_emit(app.state->core.events, name, payload);
}

// With no backend or no observe_step hook, every step succeeds.
Result<> observe_step(const AppHandle& app, std::string_view step) {
  const auto& backend = app.state->backend;
  if (!backend || !backend->observe_step) return {};
  return backend->observe_step(app, step);
}

Result<const Port*> port_of(const AppHandle& app) {
  if (!app.state->port) return fail("the application's port is not started yet");
  return &*app.state->port;
}

// Fails for an empty handle, a destroyed window or one with no native object, an application that
// is gone (the weak reference has expired), or a port that has not started.
Result<LiveWindow> live_window(const WindowHandle& window) {
  if (!window.state) return fail("no window");
  WindowState& state = *window.state;
  if (state.destroyed || state.native == nullptr) return fail("the window \"" + state.core.label + "\" is destroyed");
  auto app = state.app.lock();
  if (!app || !app->port) return fail("the window's application has ended");
  return LiveWindow{&*app->port, state.native};
}

// For example, the identifier "my.app" gives "my.app.desktop".
std::string desktop_entry_name(const AppHandle& app) { return context(app).config.identifier + ".desktop"; }

std::string display_name(const AppHandle& app) {
  const auto& config = context(app).config;
  // Falls back to the identifier when no product name is configured.
  return config.product_name.value_or(config.identifier);
}

std::string about_name(const AppHandle& app) {
  const std::string& name = context(app).package.name;
  // An empty package name falls back to display_name, and from there possibly to the identifier.
  return name.empty() ? display_name(app) : name;
}

}  // namespace shell
