/*
 * Fills the application's page command table by calling each facility's add function in turn on
 * that same table. Each receives the same weak pointer to the application state, not the handle.
 */
#include "platform/shell/commands/page_commands.h"

#include <memory>

#include "platform/shell/commands/commands.h"
#include "platform/shell/pages/page_bridge.h"

namespace shell::commands {

void install_page_commands(const AppHandle& app) {
  bridge::CommandTable& table = page_command_table(app);
  // Handlers keep this weak pointer, not a shared one, so a handler stored in the table does not
  // by itself keep the application state alive.
  const std::weak_ptr<AppState> weak = app.state;
  add_app_commands(table, weak);
  add_autostart_commands(table, weak);
  add_deep_link_commands(table, weak);
  add_event_commands(table, weak);
  add_image_commands(table, weak);
  add_menu_commands(table, weak);
  add_channel_commands(table, weak);
  add_notification_commands(table, weak);
  add_opener_commands(table, weak);
  add_path_commands(table, weak);
  add_resource_commands(table, weak);
  add_tray_commands(table, weak);
  add_webview_commands(table, weak);
  add_window_commands(table, weak);
}

}  // namespace shell::commands
