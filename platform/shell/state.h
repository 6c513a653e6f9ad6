#pragma once
// The shared part's application and window records: the core records (see
// core/), the backend and its loaded port, and the exit clean-up. Only the
// shell's own files and its test port include this.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/app.h"
#include "platform/shell/backend.h"
#include "platform/shell/core/app_core.h"
#include "platform/shell/core/window_core.h"
#include "platform/shell/port.h"

namespace shell {

struct AppState {
  ~AppState();  // releases its windows' handlers, which may hold their own window

  core::AppCore core;
  std::shared_ptr<const Backend> backend;
  std::vector<std::string> arguments;
  std::shared_ptr<EarlyClaim> early_claim;  // the builder's, if any
  std::optional<Port> port;  // once loaded and started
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
  bool destroyed = false;
};

// Offers `step` to the backend's observer: an error refuses it.
Result<> observe_step(const AppHandle& app, std::string_view step);

// The loaded port, or an error before the event loop is ready.
Result<const Port*> port_of(const AppHandle& app);

// A facility's record kept in the application's registry.
template <class T>
std::shared_ptr<T> facility_record(const AppHandle& app, std::string_view name) {
  return core::facility_state<T>(app.state->core.facilities, name);
}

// The desktop entry name of this application: "<identifier>.desktop".
std::string desktop_entry_name(const AppHandle& app);
// The application's display name: the product name, else the identifier.
std::string display_name(const AppHandle& app);

}  // namespace shell
