// Windows: the shared record (label, navigation filter, event handlers) over
// the port's window and web view. What their pages say and do goes to the
// pages' side through the application's window delegate.

#include "platform/shell/windows/window.h"

#include <utility>

#include "platform/shell/app/state.h"
#include "platform/shell/bridge/page_script.h"
#include "platform/shell/bridge/request.h"
#include "platform/shell/core/guard.h"
#include "platform/shell/core/window_registry.h"

namespace shell {
namespace {

// Hands a window's news to the pages' side, when it has joined.
template <class Hook, class... Args>
void tell_pages(const AppState& app, Hook WindowDelegate::*hook, Args&&... args) {
  // Builds windows and connects the port's callbacks to them. build_window makes a shared
  // WindowState, opens the port window with the page scripts and with signals that hold the state
  // only weakly, registers the handle by label, tells the pages' side, and loads the first URL.
  // Each signal runs guarded: it feeds the window's core (navigation filter, close handlers, event
  // handlers) and passes the news on through the application's window delegate. A destroyed event
  // unregisters the window and drops its handlers. The other calls resolve a live window and
  // forward to the port's function pointers.
  if (const Hook& told = app.window_delegate.*hook) told(std::forward<Args>(args)...);
}

// Forgets a destroyed window: out of the registry, its port window no
// longer used, and its handlers (which may hold handles to it) released.
void forget(WindowState& window) {
  // The flag is set first, so it is already set while the registry entry is removed and the pages'
  // side is told.
  window.destroyed = true;
  // The app is held weakly; once it is gone, only the handlers are cleared.
  if (auto app = window.app.lock()) {
    core::remove_window(app->core.windows, window.core.label);
    // Its menu bar, and its page's listeners and channels, go with it.
    tell_pages(*app, &WindowDelegate::gone, *app, window);
  }
  // This runs whether or not the app still exists.
  window.core.handlers.clear();
}

// Each callback captures only a weak pointer, so the port's callbacks never keep the window state
// alive. After the state is released, navigation and close requests answer false and the other
// signals do nothing.
WindowSignals signals_for(const std::shared_ptr<WindowState>& window) {
  std::weak_ptr<WindowState> weak = window;
  WindowSignals signals;
  signals.navigation = [weak](std::string_view text) {
    return core::call_guarded([&] {
      auto state = weak.lock();
      if (!state) return false;
      // A target that doesn't parse is never offered to the filter: refused.
      auto target = url::parse(text);
      return target && core::offer_navigation(state->core, *target);
    });
  };
  signals.close_requested = [weak] {
    return core::call_guarded([&] {
      auto state = weak.lock();
      if (!state) return false;
      if (auto app = state->app.lock())
        tell_pages(*app, &WindowDelegate::event, AppHandle{app}, WindowHandle{state}, WindowEvent::Kind::close_requested);
      return core::offer_close_request(state->core);
    });
  };
  signals.event = [weak](WindowEvent::Kind kind) {
    core::call_guarded([&] {
      auto state = weak.lock();
      if (!state) return;
      // Only close requests carry a meaningful CloseRequest; other events get a default one.
      core::dispatch_window_event(state->core, WindowEvent{kind, CloseRequest{}});
      if (auto app = state->app.lock()) tell_pages(*app, &WindowDelegate::event, AppHandle{app}, WindowHandle{state}, kind);
      // Forgetting comes last, so the window's own handlers and the pages' side see the destroyed
      // event before the handlers are cleared.
      if (kind == WindowEvent::Kind::destroyed) forget(*state);
    });
  };
  signals.page_message = [weak](PageMessage message) {
    core::call_guarded([&] {
      auto state = weak.lock();
      if (!state) return;
      auto app = state->app.lock();
      if (!app) return;
      tell_pages(*app, &WindowDelegate::page_message, AppHandle{app}, WindowHandle{state}, std::move(message));
    });
  };
  signals.document_changed = [weak] {
    core::call_guarded([&] {
      auto state = weak.lock();
      if (!state) return;
      if (auto app = state->app.lock()) tell_pages(*app, &WindowDelegate::document_changed, *app, state->core.label);
    });
  };
  return signals;
}

// `operation` names a Port field that holds a function pointer. The live window's port and native
// window are looked up, and an error from live_window is returned unchanged.
Result<> on_native(const WindowHandle& window, Result<> (*const Port::*operation)(PortWindow*)) {
  auto live = live_window(window);
  if (!live) return std::unexpected(live.error());
  return (live->port->*operation)(live->native);
}

}  // namespace

Result<WindowHandle> build_window(const AppHandle& app, WindowBuilder builder) {
  AppState& state = *app.state;
  // The checks run in this order: a label, then a ready port, then a unique label; each fails
  // before anything is made.
  if (builder.label.empty()) return fail("a window needs a label");
  auto port = port_of(app);
  if (!port) return fail("windows can be built once the event loop is ready");
  if (core::find_window(state.core.windows, builder.label))
    return fail("a window labelled \"" + builder.label + "\" already exists");

  auto window = std::make_shared<WindowState>();
  window->core = core::make_window_core(builder);
  window->webview_label = builder.label;
  window->app = app.state;
  window->webview_key = bridge::make_webview_key();
  // The bridge's scripts first, then the facilities': all before the page's own.
  std::vector<std::string> page_scripts =
      bridge::webview_scripts(state.core.context, window->webview_key, builder.label, builder.label);
  for (auto& script : core::all_page_scripts(state.core.facilities)) page_scripts.push_back(std::move(script));

  WindowSpec spec{.label = builder.label,
                  .title = builder.title,
                  .inner_width = builder.inner_width,
                  .inner_height = builder.inner_height,
                  .min_inner_width = builder.min_inner_width,
                  .min_inner_height = builder.min_inner_height,
                  .icon = builder.icon ? builder.icon : state.core.context.default_window_icon,
                  .page_scripts = std::move(page_scripts)};
  // The signals are built before the window opens, so the port holds its callbacks from the start.
  auto native = (*port)->open_window((*port)->self, spec, signals_for(window));
  // When the port can't open the window, nothing is registered and the new state is dropped.
  if (!native) return std::unexpected(native.error());
  window->native = *native;

  WindowHandle handle{window};
  // The handle is registered only after the port window exists.
  if (auto added = core::add_window(state.core.windows, builder.label, handle); !added)
    return std::unexpected(added.error());
  // The pages' side shows the window's menu bar, if any.
  tell_pages(state, &WindowDelegate::built, app, handle);
  // The first load goes through the navigation filter like every later one.
  (void)(*port)->load_url(*native, url::href(builder.url));
  return handle;
}

std::optional<WindowHandle> find_window(const AppHandle& app, std::string_view label) {
  return core::find_window(app.state->core.windows, label);
}

std::string_view window_label(const WindowHandle& window) { return window.state->core.label; }

std::vector<WindowHandle> all_windows(const AppHandle& app) {
  std::vector<WindowHandle> windows;
  for (const auto& [label, window] : app.state->core.windows.windows) windows.push_back(window);
  return windows;
}

std::string_view webview_label(const WindowHandle& window) { return window.state->webview_label; }

std::uint32_t on_window_event(const WindowHandle& window, WindowEventHandler handler) {
  return core::add_window_event_handler(window.state->core, std::move(handler));
}

Result<> show(const WindowHandle& window) { return on_native(window, &Port::show); }
Result<> hide(const WindowHandle& window) { return on_native(window, &Port::hide); }
Result<> minimize(const WindowHandle& window) { return on_native(window, &Port::minimize); }
Result<> unminimize(const WindowHandle& window) { return on_native(window, &Port::unminimize); }
Result<> set_focus(const WindowHandle& window) { return on_native(window, &Port::focus); }

Result<> set_size(const WindowHandle& window, double inner_width, double inner_height) {
  // Negated comparisons also refuse NaN: 0, -1 and NaN all fail, and 1 passes.
  if (!(inner_width > 0) || !(inner_height > 0)) return fail("a window size must be positive");
  auto live = live_window(window);
  if (!live) return std::unexpected(live.error());
  return live->port->set_size(live->native, inner_width, inner_height);
}

Result<WindowStatus> window_status(const WindowHandle& window) {
  auto live = live_window(window);
  if (!live) return std::unexpected(live.error());
  return live->port->status(live->native);
}

Result<WindowFacts> window_facts(const WindowHandle& window) {
  auto live = live_window(window);
  if (!live) return std::unexpected(live.error());
  return live->port->window_facts(live->native);
}

// Needs only the port, not a window, so it works before any window is built.
Result<DesktopFacts> desktop_facts(const AppHandle& app) {
  auto port = port_of(app);
  if (!port) return std::unexpected(port.error());
  return (*port)->desktop_facts((*port)->self);
}

Result<> toggle_maximize(const WindowHandle& window) { return on_native(window, &Port::toggle_maximize); }
Result<> toggle_devtools(const WindowHandle& window) { return on_native(window, &Port::toggle_devtools); }
Result<> request_close(const WindowHandle& window) { return on_native(window, &Port::request_close); }

Result<> toggle_fullscreen(const WindowHandle& window) {
  auto live = live_window(window);
  if (!live) return std::unexpected(live.error());
  // toggle_fullscreen is an optional port entry and is checked for null; the other operations are
  // called without a check.
  if (!live->port->toggle_fullscreen) return fail("this desktop can't make a window fill the screen");
  return live->port->toggle_fullscreen(live->native);
}

Result<> eval(const WindowHandle& window, std::string_view script) {
  auto live = live_window(window);
  if (!live) return std::unexpected(live.error());
  return live->port->eval(live->native, script);
}

}  // namespace shell
