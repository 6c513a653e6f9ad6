// The start of the application: facilities initialised in order (a second
// launch ends in the single-instance facility), then the backend's port, the
// setup hook once the event loop is ready, the loop until an exit is asked
// for, and the exit clean-up.

#include "platform/shell/startup/startup.h"

#include <utility>

#include "platform/shell/app/app.h"
#include "platform/shell/app/state.h"
#include "platform/shell/commands/page_commands.h"
#include "platform/shell/core/asset_server.h"
#include "platform/shell/core/guard.h"
#include "platform/shell/pages/pages.h"
#include "platform/shell/port/backend.h"
#include "platform/shell/runtime/runtime.h"
#include "platform/shell/startup/launch.h"
#include "platform/shell/web_profile/web_profile.h"

namespace shell {
namespace {

// The own page scheme's answers, from the context's assets.
std::function<std::optional<OwnPageReply>(std::string_view)> own_page_server(const std::weak_ptr<AppState>& weak) {
  return [weak](std::string_view path) -> std::optional<OwnPageReply> {
    return core::call_guarded([&]() -> std::optional<OwnPageReply> {
      const auto state = weak.lock();
      if (!state) return std::nullopt;
      const AppContext& context = state->core.context;
      auto served = core::serve_asset(context.assets, context.config.app.content_security_policy, path);
      if (!served) return std::nullopt;
      return OwnPageReply{std::move(served->body), std::string(served->content_type),
                          std::move(served->content_security_policy)};
    });
  };
}

// The session's request to end: the same exit as the tray's "Quit".
std::function<void()> end_of_session(const std::weak_ptr<AppState>& weak) {
  return [weak] {
    core::call_guarded([&] {
      if (auto state = weak.lock()) exit_app(AppHandle{state}, 0);
    });
  };
}

void run_exit_clean_up(AppState& state) {
  auto steps = std::move(state.on_exit);
  for (auto& step : steps) core::call_guarded(step);
}

}  // namespace

StartedApp start_app(AppBuilder& builder, AppContext context) {
  auto state = std::make_shared<AppState>();
  state->core = core::make_app_core(std::move(context));
  state->backend = builder.backend;
  state->arguments = std::move(builder.arguments);
  state->early_claim = std::move(builder.early_claim);
  StartedApp started{AppHandle{state}, {}, {}};
  attach_pages(started.app);
  commands::install_page_commands(started.app);
  if (!state->backend) {
    started.facilities = fail("the application builder has no backend");
    return started;
  }

  for (auto& facility : builder.facilities) {
    started.facilities = add_facility(started.app, std::move(facility));
    if (!started.facilities) return started;
  }

  const Port* port = builder.loaded_port.get();
  if (!port) {
    load_port_early(builder);
    port = builder.loaded_port.get();
  }
  PortStart port_start{.own_page_scheme = std::string(own_page_scheme),
                       .serve_own_page = own_page_server(state),
                       .web_profile = web_profile_folders(path::environment_from_process(state->core.context.config.identifier)),
                       .end_of_session = end_of_session(state)};
  if (auto started_port = port->start(port->self, std::move(port_start)); !started_port) {
    started.port = started_port;
    return started;
  }
  state->port = *port;
  return started;
}

void load_port_early(AppBuilder& builder) {
  if (builder.loaded_port) return;
  auto port = builder.backend && builder.backend->load_port ? builder.backend->load_port()
                                                            : fail("the builder has no backend");
  if (!port) {
    write_error_line("can't load the desktop port: " + describe(port.error()));
    exit_process(panic_exit_code);
  }
  builder.loaded_port = std::make_shared<const Port>(*port);
}

Result<> run_setup_hook(const AppHandle& app, const SetupHook& setup) {
  if (auto observed = observe_step(app, "setup"); !observed) return observed;
  if (setup) {
    if (auto done = core::call_guarded(setup, app); !done) return done;
  }
  app.state->setup_returned = true;
  auto steps = std::move(app.state->after_setup);
  for (auto& step : steps) core::call_guarded(step);
  return {};
}

void drop_callbacks(AppState& state) {
  for (auto& [label, window] : state.core.windows.windows) window.state->core.handlers.clear();
  state.core.windows.windows.clear();
  state.core.events.listeners.clear();
  state.core.menu_listeners.clear();
  state.core.facilities.entries.clear();
  state.bridge = BridgeState{};
  state.resources = resources::PageResources{};
  state.after_setup.clear();
  state.on_exit.clear();
}

Result<> build_and_run(AppBuilder builder, AppContext context) {
  SetupHook setup = std::move(builder.setup);
  StartedApp started = start_app(builder, std::move(context));
  if (!started.facilities) return started.facilities;
  if (!started.port) return started.port;

  const AppHandle app = started.app;
  AppState& state = *app.state;
  const Port& port = *state.port;
  port.call_on_main(port.self, [app, setup = std::move(setup)] {
    if (auto done = run_setup_hook(app, setup); !done) fatal_stop("Failed to setup app", describe(done.error()));
    if (app.state->core.exit_code) app.state->port->quit_loop(app.state->port->self);
  });
  port.run_loop(port.self);

  // Only the recording port's loop ends without an exit being asked for:
  // the run is over and the application stays for the test to look at.
  if (!state.core.exit_code) return {};
  // Exit clean-up: the facilities give up what they hold (the tray, the
  // single-instance claim), then the process ends with the code asked for.
  run_exit_clean_up(state);
  exit_process(*state.core.exit_code);
}

}  // namespace shell
