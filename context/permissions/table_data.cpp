/*
 * Holds the resolved command grants as constant data: one array of command names per plug-in,
 * gathered into the plugins list and exposed through the granted_plugins span. Each array lists
 * its names in byte order, and plugins is ordered by plug-in name, as the header requires. The
 * span only views these static arrays, so its entries live for the whole program and nothing is
 * built at start.
 */
#include "context/permissions/table_data.h"

namespace context {
namespace {

// Each name becomes the command key "plugin:app|<name>" in the table; bundle_type is the first key
// of the whole table in byte order.
constexpr std::string_view app[] = {
    "bundle_type", "identifier", "name", "register_listener", "remove_listener", "shell_version", "version",
};
constexpr std::string_view autostart[] = {"disable", "enable", "is_enabled"};
constexpr std::string_view deep_link[] = {"get_current"};
// These four names are the keys granted twice, so each gets eight grants instead of four.
constexpr std::string_view event[] = {"emit", "emit_to", "listen", "unlisten"};
constexpr std::string_view image[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view menu[] = {
    "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
    "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_window_menu",
    "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text", "text",
};
constexpr std::string_view notification[] = {
    "batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active", "get_pending",
    "is_permission_granted", "list_channels", "notify", "permission_state", "register_action_types",
    "register_listener", "remove_active", "request_permission", "show",
};
constexpr std::string_view opener[] = {"open_url", "reveal_item_in_dir"};
constexpr std::string_view path[] = {
    "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory",
};
// Its one command is close, so "plugin:resources|close" is granted.
constexpr std::string_view resources[] = {"close"};
constexpr std::string_view tray[] = {
    "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
    "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible",
};
constexpr std::string_view webview[] = {
    "get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size",
};
// Holds no close, so "plugin:window|close" is refused.
constexpr std::string_view window[] = {
    "available_monitors", "current_monitor", "cursor_position", "get_all_windows", "inner_position", "inner_size",
    "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
    "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable",
    "is_visible", "monitor_from_point", "outer_position", "outer_size", "primary_monitor", "scale_factor", "theme",
    "title",
};

// The event group is granted twice: once through core's default group and
// once on its own.
constexpr GrantedPlugin plugins[] = {
    {"app", 1, app},
    {"autostart", 1, autostart},
    {"deep-link", 1, deep_link},
    {"event", 2, event},
    {"image", 1, image},
    {"menu", 1, menu},
    {"notification", 1, notification},
    {"opener", 1, opener},
    {"path", 1, path},
    {"resources", 1, resources},
    {"tray", 1, tray},
    {"webview", 1, webview},
    {"window", 1, window},
};

}  // namespace

// The thirteen arrays hold 110 names (7+3+1+4+5+22+16+2+8+1+11+4+26), one key each; with four
// grants per grant of a group and event granted twice, the table gets 106×4 + 4×8 = 456 grants.
const std::span<const GrantedPlugin> granted_plugins = plugins;

}  // namespace context
