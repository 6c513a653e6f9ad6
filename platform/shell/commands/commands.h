#pragma once
// The shell's page commands, plug-in by plug-in: each adder, built in its
// family's own library, puts its handlers into the application's command
// table under their full names ("plugin:<plug-in>|<command>"). Which of
// them a page may call is decided by the permission check before a handler
// runs.

#include <memory>
#include <string_view>

#include "platform/shell/app/app.h"
#include "platform/shell/bridge/dispatch.h"

namespace shell::commands {

void add_app_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);
void add_autostart_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);
void add_deep_link_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);
void add_event_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);
void add_image_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);
// Both halves of the menu plug-in: making and changing menus, and showing them.
void add_menu_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);
void add_menu_display_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);
void add_opener_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);
void add_notification_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);
void add_path_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);
void add_resource_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);
void add_tray_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);
void add_webview_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);
void add_window_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);
// The exempt channel-data fetch.
void add_channel_commands(bridge::CommandTable& table, const std::weak_ptr<AppState>& app);

}  // namespace shell::commands
