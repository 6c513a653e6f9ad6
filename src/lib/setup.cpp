#include "src/lib/setup.h"

#include "platform/shell/facilities/facilities.h"
#include "platform/shell/runtime/runtime.h"
#include "platform/url/url.h"
#include "src/lib/deep_link.h"
#include "src/lib/deep_link_sources.h"
#include "src/lib/main_window.h"
#include "src/lib/tray.h"

namespace sorbenta {

shell::Result<> setup_app(shell::AppHandle app) {
  // 1. Log-in start; only the page switches it on or off.
  if (auto added = shell::add_facility(app, shell::autostart_facility({})); !added) return added;

  // 2. The main window, held until setup returns.
  auto window = ensure_main_window(app);
  if (!window) return std::unexpected(window.error());

  // 3. The tray icon and its menu.
  if (auto tray = build_tray(app); !tray) return tray;

  // 4. The URL schemes, registered for the user.
  if (!shell::deep_link_present(app)) shell::fatal_stop("the deep-link facility is not registered");
  if (auto registered = shell::deep_link_register_all(app); !registered) return registered;

  // 5. The links the deep-link facility took from this launch.
  auto current = shell::deep_link_current(app);
  if (!current) return std::unexpected(current.error());
  if (*current)
    for (const url::Url& link : **current) handle_deep_link(app, url::href(link));

  // 6. Later links from forwarded command lines.
  if (!shell::is_valid_event_name(shell::deep_link_event)) shell::fatal_stop("invalid event name");
  shell::listen(app, shell::deep_link_event, [app](const shell::Event& event) { on_deep_link_event(app, event); });

  // 7. The links among this process's own arguments.
  const std::vector<std::string>& arguments = shell::launch_arguments(app);
  for (const std::string& link : collect_deep_link_arguments(arguments)) handle_deep_link(app, link);
  return {};
}

}  // namespace sorbenta
