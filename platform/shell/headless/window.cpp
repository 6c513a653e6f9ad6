// Headless windows: records that change as the shell's operations say.

#include "platform/shell/headless/state.h"

namespace shell {
namespace {

// Runs `change` on the window unless window operations are set to fail.
template <class Change>
Result<> operate(const WindowHandle& window, std::string_view operation, Change change) {
  // Order matters: the operation is noted first, a destroyed window is refused before the failure
  // switch is consulted, and `change` runs only when both checks pass. The application is held
  // weakly, so if it has gone nothing is noted and no failure switch applies.
  WindowState& state = *window.state;
  auto app = state.app.lock();
  if (app) headless::note(*app, std::string(operation) + " " + state.record.label);
  if (state.record.destroyed) return fail("the window \"" + state.record.label + "\" is destroyed");
  if (app && app->failures.window_operations) return fail(std::string(operation) + " failed");
  change(state.record);
  return {};
}

}  // namespace

Result<WindowHandle> build_window(const AppHandle& app, WindowBuilder builder) {
  AppState& state = *app.state;
  headless::note(state, "build " + builder.label);
  // Both refusals come before any state is made, so a failed build leaves no window record and no
  // entry in the window table.
  if (state.failures.window_build) return fail("the window \"" + builder.label + "\" could not be created");
  // Labels are unique per application: a second build with the same label fails instead of
  // replacing the first.
  if (core::find_window(state.core.windows, builder.label))
    return fail("a window labelled \"" + builder.label + "\" already exists");

  auto window = std::make_shared<WindowState>();
  window->core = core::make_window_core(builder);
  window->app = app.state;
  headless::WindowRecord& record = window->record;
  record.label = builder.label;
  record.title = builder.title;
  record.inner_width = builder.inner_width;
  record.inner_height = builder.inner_height;
  record.min_inner_width = builder.min_inner_width;
  record.min_inner_height = builder.min_inner_height;
  record.icon = builder.icon ? builder.icon : state.core.context.default_window_icon;
  // A new window starts shown and focused; among the operations here only `hide` clears focus
  // again.
  record.visible = true;
  record.focused = true;
  WindowHandle handle{window};
  // If registration fails its error is returned unchanged, and no navigation is recorded.
  if (auto added = core::add_window(state.core.windows, builder.label, handle); !added) return std::unexpected(added.error());

  // The first load goes through the navigation filter like any other.
  const bool allowed = core::offer_navigation(window->core, builder.url);
  // Every first load is logged with its verdict; a refused URL leaves one entry with allowed
  // false, and record.url is not set.
  record.navigations.push_back({std::string(url::href(builder.url)), allowed});
  if (allowed) record.url = url::href(builder.url);
  return handle;
}

std::optional<WindowHandle> find_window(const AppHandle& app, std::string_view label) {
  return core::find_window(app.state->core.windows, label);
}

std::string_view window_label(const WindowHandle& window) { return window.state->core.label; }

std::uint32_t on_window_event(const WindowHandle& window, WindowEventHandler handler) {
  // This counts handlers ever added; nothing here decrements it.
  ++window.state->record.event_handlers;
  return core::add_window_event_handler(window.state->core, std::move(handler));
}

Result<> show(const WindowHandle& window) {
  return operate(window, "show", [](headless::WindowRecord& record) { record.visible = true; });
}

Result<> hide(const WindowHandle& window) {
  return operate(window, "hide", [](headless::WindowRecord& record) {
    record.visible = false;
    record.focused = false;
  });
}

Result<> unminimize(const WindowHandle& window) {
  return operate(window, "unminimize", [](headless::WindowRecord& record) { record.minimised = false; });
}

Result<> set_focus(const WindowHandle& window) {
  return operate(window, "focus", [](headless::WindowRecord& record) { record.focused = true; });
}

// Same order of checks as `operate`, but with its own failure switch (`failures.eval`) instead of
// the window-operations one; the script is only kept in the record.
Result<> eval(const WindowHandle& window, std::string_view script) {
  WindowState& state = *window.state;
  auto app = state.app.lock();
  if (app) headless::note(*app, "eval " + state.record.label + " " + std::string(script));
  if (state.record.destroyed) return fail("the window \"" + state.record.label + "\" is destroyed");
  if (app && app->failures.eval) return fail("the script could not be evaluated");
  state.record.scripts.emplace_back(script);
  return {};
}

}  // namespace shell
