#pragma once
// The page's notification arguments decoded into records, each checked
// field by field, and the records written back as the page reads them.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/notification/notification.h"

namespace notification {

// Bounds on what one page may keep in the plug-in's records and send.
inline constexpr std::size_t max_pending = 64;
inline constexpr std::size_t max_active = 256;
inline constexpr std::size_t max_channels = 64;
inline constexpr std::size_t max_action_types = 64;
inline constexpr std::size_t max_actions_per_type = 16;
inline constexpr std::size_t max_batch = 64;
inline constexpr std::size_t max_in_flight = 64;
inline constexpr std::size_t max_listeners = 256;
inline constexpr std::size_t max_short_text_bytes = 1024;
inline constexpr std::size_t max_body_bytes = 16 * 1024;
inline constexpr std::size_t max_extra_bytes = 32 * 1024;

struct Options {
  std::optional<std::int32_t> id;  // assigned by the service when absent
  std::string title;
  std::optional<std::string> body;
  std::optional<std::string> icon;  // a theme name or an absolute path
  std::optional<std::string> channel_id;
  std::optional<std::string> action_type_id;
  std::optional<std::string> group;
  bool silent = false;
  std::optional<Json> extra;          // an object
  std::optional<std::string> at_text; // the schedule as the page sent it
  std::optional<std::int64_t> at_usec;  // the same as real time, µs since the epoch
};

struct Action {
  std::string id;
  std::string title;
};

struct ActionType {
  std::string id;
  std::vector<Action> actions;
};

struct Channel {
  std::string id;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::int32_t> importance;  // 0 (none) .. 5 (max)
  std::optional<std::int32_t> visibility;  // -1 (secret) .. 1 (public)
  std::optional<bool> lights;
  std::optional<std::string> light_color;
  std::optional<bool> vibration;
  std::optional<std::string> sound;  // a sound-theme name
};

std::expected<Options, std::string> decode_options(const Json& value);
std::expected<std::vector<ActionType>, std::string> decode_action_types(const Json& args);
std::expected<Channel, std::string> decode_channel(const Json& args);
// {notifications: [int32]} (cancel) and {notifications: [{id: int32}]} (remove_active).
std::expected<std::vector<std::int32_t>, std::string> decode_ids(const Json& args, bool as_objects);
// A required non-empty text member `name` of `args` (delete_channel's id).
std::expected<std::string, std::string> decode_text_member(const Json& args, std::string_view name);

Json to_json(const Options& options);
Json to_json(const Channel& channel);

// A theme name ("dialog-information") or an absolute path.
bool is_icon_name(std::string_view text);

// The body as markup text that reads as `plain`: &, < and > escaped.
std::string escape_markup(std::string_view plain);

}  // namespace notification
