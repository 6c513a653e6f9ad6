#pragma once
// The desktop backend's application and window states: the shared core next
// to the GTK and GIO objects. The facilities keep their own records in the
// core's facility registry.

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/app.h"
#include "platform/shell/core/app_core.h"
#include "platform/shell/core/window_core.h"
#include "platform/shell/desktop/native_window.h"

namespace shell {

struct AppState {
  core::AppCore core;
  GMainLoop* loop = nullptr;  // the event loop, once it runs
  // Page message handlers that facilities add to every web view built later.
  std::vector<desktop::ScriptMessageHandler> message_handlers;
  // Clean-up steps of the facilities, run when the event loop has ended.
  std::vector<std::function<void()>> on_exit;
};

struct WindowState {
  core::WindowCore core;
  std::unique_ptr<desktop::NativeWindow> native;
  std::weak_ptr<AppState> app;
};

}  // namespace shell

namespace shell::desktop {

// The facility record stored under `name` in the application's registry.
template <class T>
std::shared_ptr<T> facility_record(const AppHandle& app, std::string_view name) {
  return core::facility_state<T>(app.state->core.facilities, name);
}
template <class T>
void set_facility_record(const AppHandle& app, std::string_view name, std::shared_ptr<T> record) {
  core::set_facility_state(app.state->core.facilities, name, std::move(record));
}

// The desktop entry file name of this application: "<identifier>.desktop".
std::string desktop_file_name(const AppHandle& app);
// The application's display name: the product name, else the identifier.
std::string display_name(const AppHandle& app);

}  // namespace shell::desktop
