// The headless application: built in memory, without an event loop.

#include <algorithm>

#include "platform/shell/core/guard.h"
#include "platform/shell/headless/state.h"
#include "platform/shell/runtime.h"

namespace shell {
namespace {

// A facility named in the injected failure set fails before anything is journaled or registered,
// so it leaves no "facility" journal line and no state. Otherwise the journal line is written
// first, then the core initialises and registers it.
Result<> initialise(const AppHandle& app, Facility facility) {
  AppState& state = *app.state;
  const auto& failing = state.failures.facilities;
  if (std::find(failing.begin(), failing.end(), facility.name) != failing.end())
    return fail("the facility \"" + facility.name + "\" could not be initialised");
  headless::note(state, "facility " + facility.name);
  return core::initialize_facility(state.core.facilities, app, std::move(facility));
}

}  // namespace

namespace headless {
namespace {

// Kept with its teardown, so that tests can drive it after build_and_run.
std::optional<BuiltApp>& last_app() {
  // One function-local slot for the whole process; each build_and_run overwrites it.
  static std::optional<BuiltApp> built;
  return built;
}

// Drops every callback the application holds; they may hold its handles.
struct Teardown {
  // Weak, so the teardown itself never keeps the state alive; if the state is already gone, the
  // destructor does nothing.
  std::weak_ptr<AppState> app;
  // Runs when the last BuiltApp copy holding it goes. Each window's handlers are cleared before
  // the windows themselves, then event listeners, menu listeners and facility entries. This drops
  // callbacks that may hold an AppHandle back to this state.
  ~Teardown() {
    auto state = app.lock();
    if (!state) return;
    for (auto& [label, window] : state->core.windows.windows) window.state->core.handlers.clear();
    state->core.windows.windows.clear();
    state->core.events.listeners.clear();
    state->core.menu_listeners.clear();
    state->core.facilities.entries.clear();
  }
};

}  // namespace

std::optional<AppHandle> last_built_app() {
  if (!last_app()) return std::nullopt;
  return last_app()->app;
}

// Facilities are initialised in builder order. The first failure returns at once, without running
// setup. Setup runs at most once, guarded, after the "setup" journal line.
BuiltApp build_app(AppBuilder builder, AppContext context, Failures failures) {
  auto state = std::make_shared<AppState>();
  state->core = core::make_app_core(std::move(context));
  state->failures = std::move(failures);
  BuiltApp built{AppHandle{state}, {}, {}, std::make_shared<Teardown>(Teardown{state})};
  for (auto& facility : builder.facilities) {
    built.facilities = initialise(built.app, std::move(facility));
    if (!built.facilities) return built;
  }
  note(*state, "setup");
  if (builder.setup) built.setup = core::call_guarded(builder.setup, built.app);
  return built;
}

}  // namespace headless

Result<> build_and_run(AppBuilder builder, AppContext context) {
  headless::BuiltApp built = headless::build_app(std::move(builder), std::move(context));
  // Stored before any check, so tests can still inspect the application after a facility or setup
  // failure.
  headless::last_app() = built;
  if (!built.facilities) return built.facilities;
  // A setup error stops the process, while a facility error is returned to the caller.
  if (!built.setup) fatal_stop("Failed to setup app", describe(built.setup.error()));
  // No event loop: an exit asked for during setup ends the process here,
  // otherwise the run is over.
  if (const auto code = built.app.state->core.exit_code) exit_process(*code);
  return {};
}

// Facilities added later, for example from setup, pass through the same failure check and journal
// as the builder's.
Result<> add_facility(const AppHandle& app, Facility facility) { return initialise(app, std::move(facility)); }

bool has_facility(const AppHandle& app, std::string_view name) {
  return core::facility_registered(app.state->core.facilities, name);
}

const AppContext& context(const AppHandle& app) { return app.state->core.context; }

std::optional<Image> default_window_icon(const AppHandle& app) { return app.state->core.context.default_window_icon; }

void exit_app(const AppHandle& app, int code) {
  // Only the code is recorded in the core; build_and_run acts on it once setup has returned.
  headless::note(*app.state, "exit " + std::to_string(code));
  core::request_exit(app.state->core, code);
}

std::uint32_t listen(const AppHandle& app, std::string_view name, EventListener listener) {
  headless::note(*app.state, "listen " + std::string(name));
  return core::bus_listen(app.state->core.events, name, std::move(listener));
}

void emit(const AppHandle& app, std::string_view name, std::string payload) {
  headless::note(*app.state, "emit " + std::string(name) + " " + payload);
  core::bus_emit(app.state->core.events, name, payload);
}

}  // namespace shell
