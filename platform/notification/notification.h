#pragma once
// The notification plug-in's commands over the freedesktop notification
// service (org.freedesktop.Notifications on the session bus).
//
// A Service holds the bus connection and the plug-in's records: action
// types, channels, scheduled (pending) notifications with their timers,
// the notifications the server shows (active) with the map between our ids
// and the server's, and the listeners. Everything runs on the thread that
// owns the default GLib main context (the main thread); bus calls are
// asynchronous and nothing waits on the server.
//
// The page sends (command name without "plugin:notification|"):
//   is_permission_granted {} -> true
//   request_permission {}, permission_state {}, check_permissions {} -> "granted"
//   notify {options}, show {options} -> null
//   batch {notifications: [options]} -> null
//   register_action_types {types: [{id, actions: [{id, title}]}]} -> null
//   get_pending {} -> [options]       cancel {notifications: [id]} -> null
//   get_active {} -> [options]        remove_active {notifications: [{id}]} -> null
//   create_channel {id, name, description?, importance?, visibility?, lights?,
//                   lightColor?, vibration?, sound?} -> null
//   delete_channel {id} -> null       list_channels {} -> [channel]
// options = {id?: int32, title: text, body?: text, icon?: text, channelId?,
//            actionTypeId?, group?, silent?: bool, extra?: object,
//            schedule?: {at: ISO-8601 text}}
// register_listener belongs to the bridge, which calls add_listener.
//
// Defined outcomes for what a page may send:
// - bad arguments answer a text naming what is wrong; nothing is changed;
// - the body is plain text: escaped when the server reads markup;
// - an icon is an icon-theme name or an absolute file path; anything else (a
//   URL, a relative path) is refused;
// - an actionTypeId or channelId that names no record shows the notification
//   without actions or channel settings;
// - the records are bounded: pending notifications, channels and action
//   types past their limits are refused; past the limit of active records the
//   oldest is forgotten (the server still shows it);
// - a schedule in the past shows the notification at once;
// - no session bus or no notification server answers an error, and the
//   service stays usable for when one appears.

#include <gio/gio.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace notification {

struct Service;
using Json = nlohmann::json;
using Done = std::function<void(std::expected<Json, std::string>)>;

// `bus` null: the session bus, connected on first need. The app name goes to
// the server with each notification; the default icon (a name or an absolute
// path) stands for notifications without one.
std::shared_ptr<Service> make_service(GDBusConnection* bus, std::string app_name,
                                      std::string default_icon_path_or_name);

// Runs one command. `done` runs exactly once, on the main context: before
// this returns for commands that need no bus and for refused arguments,
// later for those that wait on the server.
void run_command(Service& service, std::string_view command, const Json& args, Done done);

// Listeners of "actionPerformed" ({actionId, notification: options}) and
// "notification" (the options of a notification the server has taken).
// Returns the listener's id, or 0 for another event name or when the
// listener limit is reached.
std::uint32_t add_listener(Service& service, std::string_view event, std::function<void(const Json& payload)> listener);
void remove_listener(Service& service, std::uint32_t id);

}  // namespace notification
