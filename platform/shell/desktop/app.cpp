// The desktop backend's application: facilities initialised in order (a
// second launch ends inside the single-instance facility), then GTK, the
// setup hook once the event loop is ready, and the loop until an exit is
// asked for. Windows are GTK windows with a WebKit web view.

#include <gtk/gtk.h>

#include <utility>

#include "platform/shell/core/guard.h"
#include "platform/shell/desktop/app_state.h"
#include "platform/shell/desktop/asset_scheme.h"
#include "platform/shell/runtime.h"

namespace shell {
namespace {

struct SetupCall {
  AppHandle app;
  SetupHook setup;
};

gboolean run_setup(gpointer data) {
  auto* call = static_cast<SetupCall*>(data);
  core::call_guarded([call] {
    if (!call->setup) return;
    if (auto done = call->setup(call->app); !done) fatal_stop("Failed to setup app", describe(done.error()));
  });
  AppState& state = *call->app.state;
  if (state.core.exit_code) g_main_loop_quit(state.loop);
  return G_SOURCE_REMOVE;
}

void free_setup_call(gpointer data) { delete static_cast<SetupCall*>(data); }

}  // namespace

Result<> build_and_run(AppBuilder builder, AppContext context) {
  auto state = std::make_shared<AppState>();
  state->core = core::make_app_core(std::move(context));
  const AppHandle app{state};

  for (auto& facility : builder.facilities) {
    if (auto initialised = core::initialize_facility(state->core.facilities, app, std::move(facility));
        !initialised) {
      return initialised;
    }
  }

  if (!gtk_init_check(nullptr, nullptr)) return fail("can't open the display");
  desktop::register_asset_scheme(webkit_web_context_get_default(), state->core.context.assets,
                                 state->core.context.config.app.content_security_policy);

  state->loop = g_main_loop_new(nullptr, FALSE);
  g_idle_add_full(G_PRIORITY_HIGH, run_setup, new SetupCall{app, std::move(builder.setup)}, free_setup_call);
  if (!state->core.exit_code) g_main_loop_run(state->loop);

  // Exit clean-up: the facilities give up what they hold (the single-instance
  // claim among them), then the process ends with the code asked for.
  for (auto& clean_up : state->on_exit) core::call_guarded(clean_up);
  exit_process(state->core.exit_code.value_or(0));
}

Result<> add_facility(const AppHandle& app, Facility facility) {
  return core::initialize_facility(app.state->core.facilities, app, std::move(facility));
}

bool has_facility(const AppHandle& app, std::string_view name) {
  return core::facility_registered(app.state->core.facilities, name);
}

const AppContext& context(const AppHandle& app) { return app.state->core.context; }

std::optional<Image> default_window_icon(const AppHandle& app) {
  return app.state->core.context.default_window_icon;
}

void exit_app(const AppHandle& app, int code) {
  core::request_exit(app.state->core, code);
  if (app.state->loop != nullptr && g_main_loop_is_running(app.state->loop)) g_main_loop_quit(app.state->loop);
}

std::uint32_t listen(const AppHandle& app, std::string_view name, EventListener listener) {
  return core::bus_listen(app.state->core.events, name, std::move(listener));
}

void emit(const AppHandle& app, std::string_view name, std::string payload) {
  core::bus_emit(app.state->core.events, name, payload);
}

}  // namespace shell

namespace shell::desktop {

std::string desktop_file_name(const AppHandle& app) { return context(app).config.identifier + ".desktop"; }

std::string display_name(const AppHandle& app) {
  const auto& config = context(app).config;
  return config.product_name.value_or(config.identifier);
}

}  // namespace shell::desktop
