// The running application: facilities added while it runs, its context and
// launch arguments, its events and the exit request.

#include "platform/shell/app/app.h"

#include <utility>

#include "platform/shell/app/state.h"
#include "platform/shell/pages/page_bridge.h"

namespace shell {

AppState::~AppState() {
  for (auto& [label, window] : core.windows.windows) window.state->core.handlers.clear();
}

Result<> add_facility(const AppHandle& app, Facility facility) {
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
  if (app.state->port) app.state->port->quit_loop(app.state->port->self);
}

std::uint32_t listen(const AppHandle& app, std::string_view name, EventListener listener) {
  if (!observe_step(app, "listen " + std::string(name))) return 0;
  return core::bus_listen(app.state->core.events, name, std::move(listener));
}

void emit(const AppHandle& app, std::string_view name, std::string payload) {
  if (!observe_step(app, "emit " + std::string(name) + " " + payload)) return;
  core::bus_emit(app.state->core.events, name, payload);
  // Pages hear it too; a payload that is not JSON reaches them as a text.
  if (app.state->bridge.listeners.listeners.empty()) return;
  bridge::Json value = bridge::Json::parse(payload, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) value = bridge::Json(std::move(payload));
  deliver_to_pages(app, name, value, nullptr);
}

Result<> observe_step(const AppHandle& app, std::string_view step) {
  const auto& backend = app.state->backend;
  if (!backend || !backend->observe_step) return {};
  return backend->observe_step(app, step);
}

Result<const Port*> port_of(const AppHandle& app) {
  if (!app.state->port) return fail("the application's port is not started yet");
  return &*app.state->port;
}

std::string desktop_entry_name(const AppHandle& app) { return context(app).config.identifier + ".desktop"; }

std::string display_name(const AppHandle& app) {
  const auto& config = context(app).config;
  return config.product_name.value_or(config.identifier);
}

}  // namespace shell
