// Windows of the desktop backend: the core's window record (label,
// navigation filter, event handlers) with its GTK window and web view.

#include "platform/shell/core/window_registry.h"
#include "platform/shell/desktop/app_state.h"

namespace shell {
namespace {

// Forgets a destroyed window: out of the registry, and its handlers (which
// may hold handles to it) released.
void forget(const std::weak_ptr<WindowState>& weak_window) {
  // The lock fails once the record is gone, and then there is nothing left to forget.
  auto window = weak_window.lock();
  if (!window) return;
  // When the application is already gone only the handlers are cleared.
  if (auto app = window->app.lock()) core::remove_window(app->core.windows, window->core.label);
  // Dropping handlers that hold handles lets the record be freed once the last strong pointer,
  // such as the one kept below, is released.
  window->core.handlers.clear();
}

desktop::NativeWindowCallbacks callbacks_for(const std::shared_ptr<WindowState>& window) {
  // Callbacks hold only a weak pointer, so the native window that keeps them never keeps its own
  // record alive; each one locks first.
  std::weak_ptr<WindowState> weak = window;
  desktop::NativeWindowCallbacks callbacks;
  callbacks.navigation_filter = [weak](const url::Url& target) {
    auto state = weak.lock();
    // Navigation is refused once the record is gone.
    return state && core::offer_navigation(state->core, target);
  };
  callbacks.on_close_request = [weak] {
    auto state = weak.lock();
    // A close request answers false once the record is gone.
    return state && core::offer_close_request(state->core);
  };
  callbacks.on_event = [weak](WindowEvent::Kind kind) {
    auto state = weak.lock();
    if (!state) return;
    // Handlers see the destroyed event before forget clears them.
    core::dispatch_window_event(state->core, WindowEvent{kind, CloseRequest{}});
    if (kind == WindowEvent::Kind::destroyed) {
      forget(weak);
      // The record is released on a later loop turn, not while GTK is still
      // inside its signal handlers.
      g_idle_add(
          [](gpointer kept) {
            // This heap copy of the shared pointer has kept the record alive since destruction;
            // deleting it may free the record, and G_SOURCE_REMOVE makes this run once.
            delete static_cast<std::shared_ptr<WindowState>*>(kept);
            return G_SOURCE_REMOVE;
          },
          new std::shared_ptr<WindowState>(state));
    }
  };
  return callbacks;
}

// The shared check for every operation that needs the native window.
Result<> on_native(const WindowHandle& window, Result<> (*operation)(desktop::NativeWindow&)) {
  if (!window.state || !window.state->native) return fail("the window has no native window");
  return operation(*window.state->native);
}

}  // namespace

Result<WindowHandle> build_window(const AppHandle& app, WindowBuilder builder) {
  AppState& state = *app.state;
  // The label is the key in the window registry.
  if (builder.label.empty()) return fail("a window needs a label");
  // Without a default GDK display GTK has not been set up yet.
  if (gdk_display_get_default() == nullptr) return fail("windows can be built once the event loop is ready");
  // A duplicate label is refused before anything native is opened.
  if (core::find_window(state.core.windows, builder.label)) {
    return fail("a window labelled \"" + builder.label + "\" already exists");
  }
  auto window = std::make_shared<WindowState>();
  window->core = core::make_window_core(builder);
  window->app = app.state;

  // The builder's icon wins; otherwise the context's default, which may be none.
  const std::optional<Image> icon = builder.icon ? builder.icon : state.core.context.default_window_icon;
  const auto page_scripts = core::all_page_scripts(state.core.facilities);
  // The callbacks are made before the native window exists, since they hold only a weak pointer to
  // the record.
  auto native = desktop::open_native_window(builder, icon, page_scripts, state.message_handlers, callbacks_for(window));
  if (!native) return std::unexpected(native.error());
  window->native = std::move(*native);

  WindowHandle handle{window};
  // The window is registered only after its native window opened, so a failed open leaves no
  // registry entry.
  if (auto added = core::add_window(state.core.windows, builder.label, handle); !added) {
    return std::unexpected(added.error());
  }
  return handle;
}

std::optional<WindowHandle> find_window(const AppHandle& app, std::string_view label) {
  return core::find_window(app.state->core.windows, label);
}

// Expects a handle with a record; unlike on_native there is no check here.
std::string_view window_label(const WindowHandle& window) { return window.state->core.label; }

std::uint32_t on_window_event(const WindowHandle& window, WindowEventHandler handler) {
  return core::add_window_event_handler(window.state->core, std::move(handler));
}

Result<> show(const WindowHandle& window) { return on_native(window, desktop::show_native); }
Result<> hide(const WindowHandle& window) { return on_native(window, desktop::hide_native); }
Result<> unminimize(const WindowHandle& window) { return on_native(window, desktop::unminimize_native); }
Result<> set_focus(const WindowHandle& window) { return on_native(window, desktop::focus_native); }

// The same check as on_native, written out because the script argument doesn't fit that function
// pointer type.
Result<> eval(const WindowHandle& window, std::string_view script) {
  if (!window.state || !window.state->native) return fail("the window has no native window");
  return desktop::eval_native(*window.state->native, script);
}

}  // namespace shell
