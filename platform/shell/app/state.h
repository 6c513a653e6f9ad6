#pragma once
// The shared part's application and window records: the core records (see
// core/), the backend and its loaded port, the page bridge's and the pages'
// records, the windows' delegate, and the exit clean-up. Only the rooms that
// keep these records (app, windows, facilities, tray, pages, startup) and the
// test port include this; the others ask through narrow functions.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/app/app_services.h"
#include "platform/shell/bridge/channels.h"
#include "platform/shell/bridge/dispatch.h"
#include "platform/shell/bridge/page_events.h"
#include "platform/shell/core/app_core.h"
#include "platform/shell/core/window_core.h"
#include "platform/shell/port/backend.h"
#include "platform/shell/port/port.h"
#include "platform/shell/resources/page_resources.h"
#include "platform/shell/types/shell_types.h"

namespace shell {

// The page bridge's records: the command handlers by name, the pages' event
// listeners and the channels' kept data.
struct BridgeState {
  bridge::CommandTable commands;
  bridge::PageEventListeners listeners;
  bridge::ChannelStore channels;
  // Steps that run when a web view's document changes, by web-view label.
  std::multimap<std::string, std::function<void()>, std::less<>> document_clean_ups;
};

// What the pages' side does when a window is built, when something happens
// to it and when its page speaks or changes: filled in by the pages' side
// when the application is built, so that windows tell it without knowing it.
// An empty member is skipped.
struct WindowDelegate {
  std::function<void(const AppHandle&, const WindowHandle&)> built;
  // Before the window's own handlers hear of a close request, after they
  // heard any other event.
  std::function<void(const AppHandle&, const WindowHandle&, WindowEvent::Kind)> event;
  std::function<void(const AppHandle&, const WindowHandle&, PageMessage)> page_message;
  std::function<void(AppState&, std::string_view webview_label)> document_changed;
  // The window was destroyed and has left the registry.
  std::function<void(AppState&, const WindowState&)> gone;
};

struct AppState {
  ~AppState();  // releases its windows' handlers, which may hold their own window

  core::AppCore core;
  BridgeState bridge;
  std::shared_ptr<const Backend> backend;
  std::vector<std::string> arguments;
  std::shared_ptr<EarlyClaim> early_claim;  // the builder's, if any
  WindowDelegate window_delegate;
  std::optional<Port> port;  // once loaded and started
  // The images, menus and trays that pages made, and the menu bars they set.
  resources::PageResources resources;
  // Steps run once, in order, right after the setup hook has returned
  // success (before the loop dispatches anything else); a step added later
  // sees `setup_returned` and does its work at once.
  std::vector<std::function<void()>> after_setup;
  bool setup_returned = false;
  // Clean-up steps run when the event loop has ended, in order.
  std::vector<std::function<void()>> on_exit;
};

struct WindowState {
  core::WindowCore core;  // its label among them
  // The label of the window's web view, by which page messages name their
  // caller: the window's own ("main" for the main window).
  std::string webview_label;
  std::weak_ptr<AppState> app;
  PortWindow* native = nullptr;  // the port's window; not used once destroyed
  std::string webview_key;       // the page bridge's key, written into the web view's core script
  bool destroyed = false;
};

// A facility's record kept in the application's registry.
template <class T>
std::shared_ptr<T> facility_record(const AppHandle& app, std::string_view name) {
  return core::facility_state<T>(app.state->core.facilities, name);
}

}  // namespace shell
