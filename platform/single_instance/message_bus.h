#pragma once
// The calls this facility makes of the message bus itself
// (org.freedesktop.DBus), each waiting at most `timeout_ms` for the answer.

#include <gio/gio.h>
#include <sys/types.h>

#include <expected>
#include <optional>
#include <string>

namespace single_instance {

enum class NameRequest { owned, taken };  // owned by this connection now, or by another

// Asks for `name` without queueing behind its owner.
std::expected<NameRequest, std::string> request_name(GDBusConnection* bus, const std::string& name, int timeout_ms);

// Gives `name` up; best effort.
void release_name(GDBusConnection* bus, const std::string& name, int timeout_ms);

// The unique name of the connection that owns `name`, or none (it has no owner,
// or the bus can't say).
std::optional<std::string> name_owner(GDBusConnection* bus, const std::string& name, int timeout_ms);

// The user id of the process behind the connection `unique_name`, or none (it
// has left the bus, or the bus can't say).
std::optional<uid_t> unix_user(GDBusConnection* bus, const std::string& unique_name, int timeout_ms);

// The same, asked without waiting; `done` runs on the thread-default main
// context with the answer.
void unix_user_async(GDBusConnection* bus, const std::string& unique_name,
                     void (*done)(std::optional<uid_t> user, gpointer data), gpointer data);

}  // namespace single_instance
