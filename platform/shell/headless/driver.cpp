/*
 * Lets tests drive and inspect a headless application: they read and clear the journal and the
 * injected failures, read window and tray records, and act out what a user or the desktop would
 * do. Simulated actions such as closing, navigating and menu clicks run the application's
 * callbacks inside call_guarded and then update the records that tests read afterwards. Facility
 * states are looked up in the core registry by name, so a driver aimed at a facility that was
 * never initialised returns false or nullopt.
 */
#include "platform/shell/headless/driver.h"

#include "platform/shell/core/guard.h"
#include "platform/shell/headless/state.h"
#include "platform/shell/runtime.h"

namespace shell::headless {
namespace {

// Null when no window has the label.
WindowState* window_state(const AppHandle& app, std::string_view label) {
  auto window = core::find_window(app.state->core.windows, label);
  return window ? window->state.get() : nullptr;
}

}  // namespace

Failures& failures(const AppHandle& app) { return app.state->failures; }

const std::vector<std::string>& journal(const AppHandle& app) { return app.state->journal; }

void clear_journal(const AppHandle& app) { app.state->journal.clear(); }

const WindowRecord* window_record(const AppHandle& app, std::string_view label) {
  WindowState* window = window_state(app, label);
  return window ? &window->record : nullptr;
}

WindowRecord& window_record(const WindowHandle& window) { return window.state->record; }

// Minimising also clears focus; no window event is dispatched and no handler runs.
void minimise(const AppHandle& app, std::string_view label) {
  if (WindowState* window = window_state(app, label)) {
    window->record.minimised = true;
    window->record.focused = false;
  }
}

// Returns false when no window has the label or a close handler prevented the close. Otherwise the
// record is marked invisible, unfocused and destroyed, and a destroyed event is dispatched. Only
// then are the handlers cleared and the window removed, so handlers still see the destroyed event.
bool request_close(const AppHandle& app, std::string_view label) {
  auto window = core::find_window(app.state->core.windows, label);
  if (!window) return false;
  WindowState& state = *window->state;
  if (core::call_guarded([&] { return core::offer_close_request(state.core); })) return false;
  state.record.visible = false;
  state.record.focused = false;
  state.record.destroyed = true;
  core::dispatch_window_event(state.core, WindowEvent{WindowEvent::Kind::destroyed, {}});
  state.core.handlers.clear();  // they may hold handles to this window
  core::remove_window(app.state->core.windows, label);
  return true;
}

bool navigate(const AppHandle& app, std::string_view label, const url::Url& target) {
  WindowState* window = window_state(app, label);
  if (!window) return false;
  const bool allowed = core::call_guarded([&] { return core::offer_navigation(window->core, target); });
  window->record.navigations.push_back({std::string(url::href(target)), allowed});
  if (allowed) window->record.url = url::href(target);
  return allowed;
}

// Builds a C-style argv with one pointer per string plus a terminating null that argc leaves out;
// two arguments give argc 2 and three pointers.
void set_process_arguments(const std::vector<std::string>& arguments) {
  std::vector<char*> pointers;
  for (const auto& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  shell::set_process_arguments(static_cast<int>(arguments.size()), pointers.data());
}

// Sets the current links directly, bypassing take_forwarded_link; false when the deep-link
// facility is absent.
bool set_current_deep_links(const AppHandle& app, std::optional<std::vector<url::Url>> links) {
  auto state = core::facility_state<DeepLinkState>(app.state->core.facilities, "deep-link");
  if (!state) return false;
  state->current = std::move(links);
  return true;
}

// Runs the single-instance callback at once, as if a launch had been forwarded, with no claim or
// inbox involved. Returns true whenever the facility is present, even if it has no callback.
bool second_launch(const AppHandle& app, std::vector<std::string> arguments, std::string working_directory) {
  auto state = core::facility_state<SingleInstanceState>(app.state->core.facilities, "single-instance");
  if (!state) return false;
  note(*app.state, "second launch");
  if (state->on_second_instance)
    core::call_guarded(state->on_second_instance, app, std::move(arguments), std::move(working_directory));
  return true;
}

std::optional<int> exit_request(const AppHandle& app) { return app.state->core.exit_code; }

const std::vector<TrayRecord>& trays(const AppHandle& app) { return app.state->trays; }

void click_menu_item(const AppHandle& app, std::string id) {
  // The menu dispatch runs inside call_guarded, the same wrapper the other simulated user actions
  // use.
  core::call_guarded([&] { core::dispatch_menu_event(app.state->core, app, MenuEvent{std::move(id)}); });
}

const std::vector<std::string>& registered_schemes(const AppHandle& app) { return app.state->registered_schemes; }

std::optional<bool> opener_intercepts_links(const AppHandle& app) {
  auto state = core::facility_state<OpenerState>(app.state->core.facilities, "opener");
  if (!state) return std::nullopt;
  return state->intercept_links;
}

}  // namespace shell::headless
