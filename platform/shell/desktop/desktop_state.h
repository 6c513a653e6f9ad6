#pragma once
// What the desktop backend keeps per application besides the shared core:
// the GApplication that holds the single-instance claim, the deep-link
// facility's schemes and current links, the log-in start settings and the
// page message handlers that facilities add to every web view.

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/app.h"
#include "platform/shell/desktop/native_window.h"

namespace shell::desktop {

struct SingleInstanceClaim {
  std::weak_ptr<AppState> app;
  std::function<void(const AppHandle&, std::vector<std::string>, std::string)> on_second_instance;
};

struct DeepLinkState {
  std::vector<std::string> schemes;
  std::optional<std::vector<url::Url>> current;
};

struct AutostartState {
  std::vector<std::string> extra_arguments;
};

struct DesktopState {
  GApplication* application = nullptr;  // the single-instance claim, or none
  std::unique_ptr<SingleInstanceClaim> claim;
  std::optional<DeepLinkState> deep_link;
  std::optional<AutostartState> autostart;
  std::vector<ScriptMessageHandler> message_handlers;
};

DesktopState& desktop_state(const AppHandle& app);

// The desktop entry file name of this application: "<identifier>.desktop".
std::string desktop_file_name(const AppHandle& app);
// The application's display name: the product name, else the identifier.
std::string display_name(const AppHandle& app);

}  // namespace shell::desktop
