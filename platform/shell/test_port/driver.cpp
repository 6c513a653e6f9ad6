/*
 * Drives an application for tests the way build_and_run would, but without the event loop, then
 * stands in for the user and the desktop. build_app supplies a recording backend, starts the app
 * and calls the setup hook directly. The backend's observer keeps the first app it sees as the
 * last built one. Queries read the records held by the recorder (reached through the backend's
 * self) and by the port windows (found by label). Actions fire the signals a real port would. A
 * Teardown shared by every holder drops the app's callbacks when the last holder lets go.
 */
#include "platform/shell/test_port/driver.h"

#include "platform/shell/app/state.h"
#include "platform/shell/core/deep_link_rules.h"
#include "platform/shell/core/guard.h"
#include "platform/shell/core/window_registry.h"
#include "platform/shell/facilities/single_instance_record.h"
#include "platform/shell/startup/launch.h"
#include "platform/shell/test_port/recorder.h"

namespace shell::test_port {
namespace {

// Keeps the application until the last holder of its teardown goes, then
// drops every callback it holds (they may hold its handles) and lets it go.
struct Teardown {
  // Held strongly, so the application lives as long as any copy of the teardown does.
  std::shared_ptr<AppState> app;
  ~Teardown() { drop_callbacks(*app); }
};

// One slot per process. Each keep_as_last overwrites it, and through its teardown it keeps the
// most recent app alive.
std::optional<BuiltApp>& last_app() {
  static std::optional<BuiltApp> built;
  return built;
}

// Null for an unknown label and for a window that has no port window.
PortWindow* port_window(const AppHandle& app, std::string_view label) {
  auto window = core::find_window(app.state->core.windows, label);
  return window ? window->state->native : nullptr;
}

}  // namespace

// Valid only for an app whose backend came from backend(), whose self is a Recorder.
Recorder& recorder_of(const AppHandle& app) { return *std::static_pointer_cast<Recorder>(app.state->backend->self); }

// One teardown per recorder. The recorder holds it only weakly, so the shared one is reused while
// anyone holds it, and a new one is made once all holders have gone.
std::shared_ptr<void> teardown_of(const AppHandle& app) {
  Recorder& recorder = recorder_of(app);
  if (auto existing = recorder.teardown.lock()) return existing;
  auto made = std::shared_ptr<Teardown>(new Teardown{app.state});  // no temporary to tear down
  recorder.teardown = made;
  return made;
}

// Both results are default-constructed, which means success: the app is kept at its first observed
// step, before those results exist.
void keep_as_last(const AppHandle& app) { last_app() = BuiltApp{app, {}, {}, teardown_of(app)}; }

// The failures given are used only when the builder brings no backend of its own. A port that
// failed to start is reported in the facilities field. The setup hook runs on the calling thread,
// and only when both succeeded.
BuiltApp build_app(AppBuilder builder, AppContext context, Failures failures) {
  if (!builder.backend) builder.backend = backend(std::move(failures));
  SetupHook setup = std::move(builder.setup);
  StartedApp started = start_app(builder, std::move(context));
  BuiltApp built{started.app, started.facilities, {}, teardown_of(started.app)};
  if (!built.facilities) return built;
  if (!started.port) {
    built.facilities = started.port;
    return built;
  }
  built.setup = run_setup_hook(built.app, setup);
  return built;
}

std::optional<AppHandle> last_built_app() {
  if (!last_app()) return std::nullopt;
  return last_app()->app;
}

// Returned by reference, so a test can change what fails after the app is built.
Failures& failures(const AppHandle& app) { return recorder_of(app).failures; }

const std::vector<std::string>& journal(const AppHandle& app) { return recorder_of(app).journal; }

void clear_journal(const AppHandle& app) { recorder_of(app).journal.clear(); }

const WindowRecord* window_record(const AppHandle& app, std::string_view label) {
  PortWindow* window = port_window(app, label);
  return window ? &window->record : nullptr;
}

WindowRecord& window_record(const WindowHandle& window) { return window.state->native->record; }

std::size_t event_handlers(const WindowHandle& window) { return window.state->core.handlers.size(); }

// Changes only the record and sends no window event; window_event does that.
void minimise(const AppHandle& app, std::string_view label) {
  if (PortWindow* window = port_window(app, label)) {
    window->record.minimised = true;
    window->record.focused = false;
  }
}

void window_event(const AppHandle& app, std::string_view label, WindowEvent::Kind kind) {
  if (PortWindow* window = port_window(app, label)) window->signals.event(kind);
}

DesktopFacts& desktop(const AppHandle& app) { return recorder_of(app).desktop; }

// True when the record shows the window destroyed after the port was asked to close it, so a close
// that was held back gives false.
bool request_close(const AppHandle& app, std::string_view label) {
  PortWindow* window = port_window(app, label);
  if (!window) return false;
  (void)app.state->port->request_close(window);
  return window->record.destroyed;
}

// Gives whether the last navigation the port recorded was allowed.
bool navigate(const AppHandle& app, std::string_view label, const url::Url& target) {
  PortWindow* window = port_window(app, label);
  if (!window) return false;
  (void)app.state->port->load_url(window, url::href(target));
  return window->record.navigations.back().allowed;
}

// Records the message with no reply, then delivers it. It returns the reply only when one arrived
// during delivery; a later reply is written into the record instead.
std::optional<std::string> post_page_message(const AppHandle& app, std::string_view label, std::string page_url,
                                              std::string body) {
  PortWindow* window = port_window(app, label);
  if (!window) return std::nullopt;
  auto& messages = window->record.messages;
  messages.push_back({page_url, body, std::nullopt});
  // An index rather than a reference, because messages pushed later may reallocate the vector.
  const std::size_t index = messages.size() - 1;
  std::weak_ptr<AppState> weak = app.state;
  window->signals.page_message(PageMessage{
      .body = std::move(body),
      .page_url = std::move(page_url),
      .reply = [weak, window, index](std::string reply) {
        // A reply that arrives after the app has gone is dropped, and only the first reply is
        // kept.
        if (weak.expired()) return;
        auto& slot = window->record.messages[index].reply;
        if (!slot) slot = std::move(reply);
      }});
  return messages[index].reply;
}

std::string webview_key(const AppHandle& app, std::string_view label) {
  auto window = find_window(app, label);
  return window ? window->state->webview_key : std::string();
}

// False when the deep-link facility was never added.
bool set_current_deep_links(const AppHandle& app, std::optional<std::vector<url::Url>> links) {
  auto state = core::facility_state<core::DeepLinkState>(app.state->core.facilities, "deep-link");
  if (!state) return false;
  state->current = std::move(links);
  return true;
}

// Stands in for a launch forwarded by the single-instance claim, without making a second claim.
// Returns false when that facility was not added.
bool second_launch(const AppHandle& app, std::vector<std::string> arguments, std::string working_directory) {
  auto record = core::facility_state<SingleInstanceRecord>(app.state->core.facilities, single_instance_name);
  if (!record) return false;
  recorder_of(app).journal.emplace_back("second launch");
  if (record->on_second_instance)
    core::call_guarded(record->on_second_instance, app, std::move(arguments), std::move(working_directory));
  return true;
}

void run_pending(const AppHandle& app) {
  if (app.state->port) app.state->port->run_loop(app.state->port->self);
}

std::optional<int> exit_request(const AppHandle& app) { return app.state->core.exit_code; }

const std::vector<TrayRecord>& trays(const AppHandle& app) { return recorder_of(app).trays; }

void click_menu_item(const AppHandle& app, std::string id) {
  core::call_guarded([&] { core::dispatch_menu_event(app.state->core, app, MenuEvent{std::move(id)}); });
}

// at() throws for a tray index that was never made; the callback is copied before it is called.
void activate_tray_entry(const AppHandle& app, std::size_t index, std::size_t entry) {
  const auto activated = recorder_of(app).trays.at(index).signals.menu_activated;
  if (activated) activated(entry);
}

void activate_menu_bar_entry(const AppHandle& app, std::string_view label, std::size_t entry) {
  PortWindow* window = port_window(app, label);
  if (!window || !window->record.menu_bar) return;
  // A copy: the activation may set the bar again.
  const MenuActivated activated = window->record.menu_bar_activated;
  if (activated) activated(entry);
}

// Activates an entry of the most recently shown popup; does nothing when there is none.
void activate_popup_entry(const AppHandle& app, std::string_view label, std::size_t entry) {
  PortWindow* window = port_window(app, label);
  if (!window || window->record.popups.empty()) return;
  const MenuActivated activated = window->record.popups.back().on_activated;
  if (activated) activated(entry);
}

void click_tray(const AppHandle& app, std::size_t index, TrayClick click) {
  const auto clicked = recorder_of(app).trays.at(index).signals.clicked;
  if (clicked) clicked(click);
}

// Sets the limit for tables made later and for the budget of every web view's table that already
// exists.
void set_page_memory_limit(const AppHandle& app, std::size_t bytes) {
  auto& tables = app.state->resources.tables;
  tables.memory_limit = bytes;
  for (auto& [webview, table] : tables.webviews) table.budget->limit = bytes;
}

const std::vector<std::string>& registered_schemes(const AppHandle& app) { return recorder_of(app).registered_schemes; }

const std::vector<std::string>& opened_links(const AppHandle& app) { return recorder_of(app).opened_links; }

std::optional<bool> opener_intercepts_links(const AppHandle& app) {
  const core::RegisteredFacility* opener = core::find_facility(app.state->core.facilities, "opener");
  if (!opener) return std::nullopt;
  return !opener->page_scripts.empty();
}

}  // namespace shell::test_port
