/*
 * Holds each plug-in manifest's command names and default group as constant tables, exposed
 * through two spans that permissions.cpp turns into ACL manifests. Each name in a command array
 * yields one allow and one deny rule. A default array lists, in the order the group stores them,
 * plain command names, other manifests' groups such as "core:path:default", or rule identifiers
 * such as the opener's URL rule. The arrays have static storage, so the exported spans stay valid
 * for the whole run.
 */
#include "context/permissions/manifest_data.h"

#include <array>

namespace context {
namespace {

// Autostart's default group allows all three of its commands, listed in a different order.
constexpr std::string_view autostart_commands[] = {"disable", "enable", "is_enabled"};
constexpr std::string_view autostart_default[] = {"enable", "disable", "is_enabled"};

// The "core" manifest has no commands of its own. Its default group holds only references, one to
// each of the nine core:* manifests' default groups, and each reference contains ":" so it is kept
// as written.
constexpr std::string_view core_default[] = {
    "core:path:default", "core:event:default",     "core:window:default",
    "core:webview:default", "core:app:default",    "core:image:default",
    "core:resources:default", "core:menu:default", "core:tray:default",
};

// "shell_version" reports the version of the web-view shell (named "shell"
// throughout this code); its rules and its key follow from the name.
constexpr std::string_view app_commands[] = {
    "app_hide",        "app_show",       "bundle_type",         "default_window_icon", "fetch_data_store_identifiers",
    "identifier",      "name",           "register_listener",   "remove_data_store",   "remove_listener",
    "set_app_theme",   "set_dock_visibility", "shell_version",  "version",
};
// Only seven of the fourteen app commands are in the default group: the version, name, identifier
// and bundle-type queries and listener registration. Hiding, showing, themes, dock visibility, the
// default icon and data stores need their own allow rules.
constexpr std::string_view app_default[] = {
    "version", "name", "shell_version", "identifier", "bundle_type", "register_listener", "remove_listener",
};

constexpr std::string_view event_commands[] = {"emit", "emit_to", "listen", "unlisten"};
// The event, image, path and resources default groups each hold every command of their manifest.
constexpr std::string_view event_default[] = {"listen", "unlisten", "emit", "emit_to"};

constexpr std::string_view image_commands[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view image_default[] = {"new", "from_bytes", "from_path", "rgba", "size"};

constexpr std::string_view menu_commands[] = {
    "append",          "create_default",  "get",
    "insert",          "is_checked",      "is_enabled",
    "items",           "new",             "popup",
    "prepend",         "remove",          "remove_at",
    "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
    "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked",
    "set_enabled",     "set_icon",        "set_text",
    "text",
};
// The menu default group names all twenty-two menu commands, so granting it allows every menu
// operation.
constexpr std::string_view menu_default[] = {
    "new",        "append",      "prepend",         "insert",
    "remove",     "remove_at",   "items",           "get",
    "popup",      "create_default", "set_as_app_menu", "set_as_window_menu",
    "text",       "set_text",    "is_enabled",      "set_enabled",
    "set_accelerator", "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp", "is_checked",
    "set_checked", "set_icon",
};

constexpr std::string_view path_commands[] = {
    "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory",
};
constexpr std::string_view path_default[] = {
    "resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute",
};

constexpr std::string_view resources_commands[] = {"close"};
constexpr std::string_view resources_default[] = {"close"};

constexpr std::string_view tray_commands[] = {
    "get_by_id",   "new",          "remove_by_id", "set_icon",          "set_icon_as_template", "set_menu",
    "set_show_menu_on_left_click", "set_temp_dir_path", "set_title",   "set_tooltip",          "set_visible",
};
// The tray default group likewise covers all eleven tray commands.
constexpr std::string_view tray_default[] = {
    "new",       "get_by_id",   "remove_by_id", "set_icon",          "set_menu",            "set_tooltip",
    "set_title", "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click",
};

constexpr std::string_view webview_commands[] = {
    "clear_all_browsing_data",  "create_webview",          "create_webview_window",
    "get_all_webviews",         "internal_toggle_devtools", "print",
    "reparent",                 "set_webview_auto_resize", "set_webview_background_color",
    "set_webview_focus",        "set_webview_position",    "set_webview_size",
    "set_webview_zoom",         "webview_close",           "webview_hide",
    "webview_position",         "webview_show",            "webview_size",
};
// Webview's default group holds four of its eighteen commands: three queries and
// internal_toggle_devtools. Creation, closing, resizing and the rest are left out.
constexpr std::string_view webview_default[] = {
    "get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools",
};

constexpr std::string_view window_commands[] = {
    "available_monitors", "center", "close", "create", "current_monitor", "cursor_position", "destroy",
    "get_all_windows", "hide", "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
    "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
    "is_minimizable", "is_minimized", "is_resizable", "is_visible", "maximize", "minimize", "monitor_from_point",
    "outer_position", "outer_size", "primary_monitor", "request_user_attention", "scale_factor",
    "set_always_on_bottom", "set_always_on_top", "set_background_color", "set_badge_count", "set_badge_label",
    "set_closable", "set_content_protected", "set_cursor_grab", "set_cursor_icon", "set_cursor_position",
    "set_cursor_visible", "set_decorations", "set_effects", "set_enabled", "set_focus", "set_focusable",
    "set_fullscreen", "set_icon", "set_ignore_cursor_events", "set_max_size", "set_maximizable", "set_min_size",
    "set_minimizable", "set_overlay_icon", "set_position", "set_progress_bar", "set_resizable", "set_shadow",
    "set_simple_fullscreen", "set_size", "set_size_constraints", "set_skip_taskbar", "set_theme", "set_title",
    "set_title_bar_style", "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging",
    "theme", "title", "toggle_maximize", "unmaximize", "unminimize",
};
// The window default group holds queries (positions, sizes, states, monitors, cursor, theme,
// title) plus internal_toggle_maximize. Every setter, and creating, closing, showing or hiding a
// window, needs its own rule.
constexpr std::string_view window_default[] = {
    "get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
    "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable",
    "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled", "title",
    "current_monitor", "primary_monitor", "monitor_from_point", "available_monitors", "cursor_position", "theme",
    "is_always_on_top", "internal_toggle_maximize",
};

constexpr std::string_view deep_link_commands[] = {"get_current", "is_registered", "register", "unregister"};
// Only get_current is in the deep-link default group; is_registered, register and unregister get
// rules but are not in the group.
constexpr std::string_view deep_link_default[] = {"get_current"};

constexpr std::string_view notification_commands[] = {
    "batch",          "cancel",          "check_permissions",     "create_channel",    "delete_channel",
    "get_active",     "get_pending",     "is_permission_granted", "list_channels",     "notify",
    "permission_state", "register_action_types", "register_listener", "remove_active", "request_permission",
    "show",
};
// Notification's default group covers all sixteen of its commands.
constexpr std::string_view notification_default[] = {
    "is_permission_granted", "request_permission", "notify",        "register_action_types",
    "register_listener",     "cancel",             "get_pending",   "remove_active",
    "get_active",            "check_permissions",  "show",          "batch",
    "list_channels",         "delete_channel",     "create_channel", "permission_state",
};

constexpr std::string_view opener_commands[] = {"open_path", "open_url", "reveal_item_in_dir"};
// The opener's group holds two commands and default_urls_rule, which starts with "allow-" and so
// stays as written; open_path is left out.
constexpr std::string_view opener_default[] = {"open_url", "reveal_item_in_dir", default_urls_rule};

// Each form becomes one {"url": form} scope object, in this order.
constexpr std::string_view url_forms[] = {"mailto:*", "tel:*", "http://*", "https://*"};

// Each entry binds a name to its two arrays as spans. "core" passes {} for an empty command span,
// so it yields a default group and no rules.
constexpr ManifestData manifests[] = {
    {"autostart", autostart_commands, autostart_default},
    {"core", {}, core_default},
    {"core:app", app_commands, app_default},
    {"core:event", event_commands, event_default},
    {"core:image", image_commands, image_default},
    {"core:menu", menu_commands, menu_default},
    {"core:path", path_commands, path_default},
    {"core:resources", resources_commands, resources_default},
    {"core:tray", tray_commands, tray_default},
    {"core:webview", webview_commands, webview_default},
    {"core:window", window_commands, window_default},
    {"deep-link", deep_link_commands, deep_link_default},
    {"notification", notification_commands, notification_default},
    {"opener", opener_commands, opener_default},
};

}  // namespace

// Spans over the static arrays above; their sizes come from the arrays, so adding a form or
// manifest changes no count here.
const std::span<const std::string_view> default_url_forms = url_forms;
const std::span<const ManifestData> manifest_data = manifests;

}  // namespace context
