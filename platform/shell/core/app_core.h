#pragma once
// The application's records: the context, the facilities by name, the
// windows by label, the application's event listeners, the menu-event
// listeners and the exit request. The shell's AppState holds one AppCore
// next to its backend and port; every function here runs on the main thread.

#include <optional>
#include <vector>

#include "platform/shell/core/event_bus.h"
#include "platform/shell/core/facility_registry.h"
#include "platform/shell/core/window_registry.h"
#include "platform/shell/types/shell_types.h"

namespace shell::core {

struct AppCore {
  AppContext context;
  FacilityRegistry facilities;
  WindowRegistry windows;
  EventBus events;
  std::vector<MenuEventHandler> menu_listeners;
  std::optional<int> exit_code;  // set once exit was asked for
};

AppCore make_app_core(AppContext context);

// Records the exit request; the first code asked for is kept.
void request_exit(AppCore& core, int code);

void add_menu_listener(AppCore& core, MenuEventHandler handler);
// Calls every menu-event listener, in the order added. Listeners added while
// the event is delivered do not see it.
void dispatch_menu_event(AppCore& core, const AppHandle& app, const MenuEvent& event);

}  // namespace shell::core
