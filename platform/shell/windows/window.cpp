// Windows: the shared record (label, navigation filter, event handlers) over
// the port's window and web view.

#include "platform/shell/windows/window.h"

#include <utility>

#include "platform/shell/app/state.h"
#include "platform/shell/bridge/request.h"
#include "platform/shell/core/guard.h"
#include "platform/shell/core/window_registry.h"
#include "platform/shell/pages/page_bridge.h"
#include "platform/shell/pages/page_menus.h"

namespace shell {
namespace {

// Forgets a destroyed window: out of the registry, its port window no
// longer used, and its handlers (which may hold handles to it) released.
void forget(WindowState& window) {
  window.destroyed = true;
  if (auto app = window.app.lock()) {
    core::remove_window(app->core.windows, window.core.label);
    forget_window_menu(*app, window.core.label);
    // Its page's listeners and channels go with it.
    forget_page_document(*app, window.webview_label);
  }
  window.core.handlers.clear();
}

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
        deliver_window_event_to_pages(AppHandle{app}, WindowHandle{state}, WindowEvent::Kind::close_requested);
      return core::offer_close_request(state->core);
    });
  };
  signals.event = [weak](WindowEvent::Kind kind) {
    core::call_guarded([&] {
      auto state = weak.lock();
      if (!state) return;
      core::dispatch_window_event(state->core, WindowEvent{kind, CloseRequest{}});
      if (auto app = state->app.lock()) deliver_window_event_to_pages(AppHandle{app}, WindowHandle{state}, kind);
      if (kind == WindowEvent::Kind::destroyed) forget(*state);
    });
  };
  signals.page_message = [weak](PageMessage message) {
    core::call_guarded([&] {
      auto state = weak.lock();
      if (!state) return;
      auto app = state->app.lock();
      if (!app) return;
      receive_page_message(AppHandle{app}, WindowHandle{state}, std::move(message));
    });
  };
  signals.document_changed = [weak] {
    core::call_guarded([&] {
      auto state = weak.lock();
      if (!state) return;
      if (auto app = state->app.lock()) forget_page_document(*app, state->core.label);
    });
  };
  return signals;
}

// The port and window of a live window, or an error.
Result<std::pair<const Port*, PortWindow*>> native_of(const WindowHandle& window) {
  if (!window.state) return fail("no window");
  WindowState& state = *window.state;
  if (state.destroyed || state.native == nullptr) return fail("the window \"" + state.core.label + "\" is destroyed");
  auto app = state.app.lock();
  if (!app || !app->port) return fail("the window's application has ended");
  return std::pair<const Port*, PortWindow*>{&*app->port, state.native};
}

Result<> on_native(const WindowHandle& window, Result<> (*const Port::*operation)(PortWindow*)) {
  auto native = native_of(window);
  if (!native) return std::unexpected(native.error());
  return (native->first->*operation)(native->second);
}

}  // namespace

Result<WindowHandle> build_window(const AppHandle& app, WindowBuilder builder) {
  AppState& state = *app.state;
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
      bridge_page_scripts(state.core.context, window->webview_key, builder.label, builder.label);
  for (auto& script : core::all_page_scripts(state.core.facilities)) page_scripts.push_back(std::move(script));

  WindowSpec spec{.label = builder.label,
                  .title = builder.title,
                  .inner_width = builder.inner_width,
                  .inner_height = builder.inner_height,
                  .min_inner_width = builder.min_inner_width,
                  .min_inner_height = builder.min_inner_height,
                  .icon = builder.icon ? builder.icon : state.core.context.default_window_icon,
                  .page_scripts = std::move(page_scripts)};
  auto native = (*port)->open_window((*port)->self, spec, signals_for(window));
  if (!native) return std::unexpected(native.error());
  window->native = *native;

  WindowHandle handle{window};
  if (auto added = core::add_window(state.core.windows, builder.label, handle); !added)
    return std::unexpected(added.error());
  // The application menu is the bar of every window without one of its own.
  show_window_bar(app, handle);
  // The first load goes through the navigation filter like every later one.
  (void)(*port)->load_url(*native, url::href(builder.url));
  return handle;
}

std::optional<WindowHandle> find_window(const AppHandle& app, std::string_view label) {
  return core::find_window(app.state->core.windows, label);
}

std::string_view window_label(const WindowHandle& window) { return window.state->core.label; }

std::uint32_t on_window_event(const WindowHandle& window, WindowEventHandler handler) {
  return core::add_window_event_handler(window.state->core, std::move(handler));
}

Result<> show(const WindowHandle& window) { return on_native(window, &Port::show); }
Result<> hide(const WindowHandle& window) { return on_native(window, &Port::hide); }
Result<> minimize(const WindowHandle& window) { return on_native(window, &Port::minimize); }
Result<> unminimize(const WindowHandle& window) { return on_native(window, &Port::unminimize); }
Result<> set_focus(const WindowHandle& window) { return on_native(window, &Port::focus); }

Result<> set_size(const WindowHandle& window, double inner_width, double inner_height) {
  if (!(inner_width > 0) || !(inner_height > 0)) return fail("a window size must be positive");
  auto native = native_of(window);
  if (!native) return std::unexpected(native.error());
  return native->first->set_size(native->second, inner_width, inner_height);
}

Result<WindowStatus> window_status(const WindowHandle& window) {
  auto native = native_of(window);
  if (!native) return std::unexpected(native.error());
  return native->first->status(native->second);
}

Result<WindowFacts> window_facts(const WindowHandle& window) {
  auto native = native_of(window);
  if (!native) return std::unexpected(native.error());
  return native->first->window_facts(native->second);
}

Result<DesktopFacts> desktop_facts(const AppHandle& app) {
  auto port = port_of(app);
  if (!port) return std::unexpected(port.error());
  return (*port)->desktop_facts((*port)->self);
}

Result<> toggle_maximize(const WindowHandle& window) { return on_native(window, &Port::toggle_maximize); }
Result<> toggle_devtools(const WindowHandle& window) { return on_native(window, &Port::toggle_devtools); }
Result<> request_close(const WindowHandle& window) { return on_native(window, &Port::request_close); }

Result<> toggle_fullscreen(const WindowHandle& window) {
  auto native = native_of(window);
  if (!native) return std::unexpected(native.error());
  if (!native->first->toggle_fullscreen) return fail("this desktop can't make a window fill the screen");
  return native->first->toggle_fullscreen(native->second);
}

Result<> eval(const WindowHandle& window, std::string_view script) {
  auto native = native_of(window);
  if (!native) return std::unexpected(native.error());
  return native->first->eval(native->second, script);
}

}  // namespace shell
