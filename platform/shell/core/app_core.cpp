/*
 * Builds the application record and applies its rules: only the first exit code is kept, empty
 * menu handlers are dropped, and menu events go to a snapshot of the listeners.
 */
#include "platform/shell/core/app_core.h"

#include <utility>

namespace shell::core {

AppCore make_app_core(AppContext context) {
  AppCore core;
  core.context = std::move(context);
  return core;
}

void request_exit(AppCore& core, int code) {
  // For example, exit asked with 3 and then 0 keeps 3.
  if (!core.exit_code) core.exit_code = code;
}

void add_menu_listener(AppCore& core, MenuEventHandler handler) {
  if (handler) core.menu_listeners.push_back(std::move(handler));
}

void dispatch_menu_event(AppCore& core, const AppHandle& app, const MenuEvent& event) {
  // A copy: a listener may add listeners while it runs.
  const std::vector<MenuEventHandler> listeners = core.menu_listeners;
  for (const auto& listener : listeners) listener(app, event);
}

}  // namespace shell::core
