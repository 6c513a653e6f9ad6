// Decoding the page's notification arguments. Every member is checked for
// its type and size before it is kept; texts must be UTF-8 without NUL, as
// the bus carries them.

#include "platform/notification/options.h"

#include <glib.h>

#include <limits>
#include <utility>

namespace notification {
namespace {

using Failure = std::unexpected<std::string>;

// Nesting limit for an "extra" object as is_within counts it: the object itself is depth 1, so an
// object nested 33 levels deep is refused.
constexpr std::size_t max_json_depth = 32;

// Every refusal has the form "\"<member>\" must be <what>", such as "\"title\" must be a text";
// the tests match answers by this prefix.
Failure fail(std::string_view member, std::string_view what) {
  return Failure("\"" + std::string(member) + "\" must be " + std::string(what));
}

// g_utf8_validate_len also fails on any NUL byte within the given length, so one call checks both
// UTF-8 and the absence of NUL.
bool is_bus_text(std::string_view text) { return g_utf8_validate_len(text.data(), text.size(), nullptr); }

// A member set to JSON null counts as absent, so {"body": null} reads like no body, and {"title":
// null} is refused as a missing title.
const Json* member(const Json& object, std::string_view name) {
  const auto found = object.find(name);
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

// Checks in order: present, then a string, then the byte size, then valid bus text. A text of
// exactly max_bytes passes; one more byte is refused.
std::expected<std::optional<std::string>, std::string> optional_text(const Json& object, std::string_view name,
                                                                     std::size_t max_bytes = max_short_text_bytes) {
  const Json* value = member(object, name);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) return fail(name, "a text");
  const auto& text = value->get_ref<const std::string&>();
  if (text.size() > max_bytes) return fail(name, "a text of at most " + std::to_string(max_bytes) + " bytes");
  if (!is_bus_text(text)) return fail(name, "a UTF-8 text without NUL");
  return text;
}

// A missing title and a title that is not a string get the same answer, "must be a text", so the
// page sees one message for both.
std::expected<std::string, std::string> required_text(const Json& object, std::string_view name,
                                                      bool non_empty = false) {
  auto text = optional_text(object, name);
  if (!text) return Failure(std::move(text.error()));
  // An empty text passes unless `non_empty` is set; ids of action types, actions and channels set
  // it, titles and names do not.
  if (!*text || (non_empty && (*text)->empty())) return fail(name, non_empty ? "a non-empty text" : "a text");
  return std::move(**text);
}

// Only JSON true and false are accepted; "yes", 1 and 0 are refused.
std::expected<std::optional<bool>, std::string> optional_bool(const Json& object, std::string_view name) {
  const Json* value = member(object, name);
  if (value == nullptr) return std::nullopt;
  if (!value->is_boolean()) return fail(name, "true or false");
  return value->get<bool>();
}

// Returns a set optional on success, never nullopt; the optional only lets optional_int_member and
// decode_ids share the type. Fractions such as 1.5 fail the integer test and are refused.
std::expected<std::optional<std::int32_t>, std::string> optional_int(const Json& value, std::string_view name,
                                                                     std::int64_t low, std::int64_t high) {
  const auto range = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
  // A number parsed as unsigned is never negative, so only `high` is compared: 2147483648 against
  // the int32 maximum 2147483647 is refused here.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(high)) return fail(name, range);
    return static_cast<std::int32_t>(number);
  }
  // Signed numbers are compared against both bounds as 64-bit values before narrowing, so
  // -2147483649 fails rather than wrapping.
  if (!value.is_number_integer()) return fail(name, range);
  const auto number = value.get<std::int64_t>();
  if (number < low || number > high) return fail(name, range);
  return static_cast<std::int32_t>(number);
}

std::expected<std::optional<std::int32_t>, std::string> optional_int_member(const Json& object, std::string_view name,
                                                                            std::int64_t low, std::int64_t high) {
  const Json* value = member(object, name);
  if (value == nullptr) return std::nullopt;
  return optional_int(*value, name, low, high);
}

// The depth and a size estimate of a JSON value, without recursion (a page
// can nest far deeper than a stack allows).
bool is_within(const Json& value, std::size_t max_depth, std::size_t max_bytes) {
  // An explicit stack of (node, depth) pairs replaces recursion; the depth is checked when a node
  // is taken, so children deeper than the limit are pushed but refused as soon as they are
  // reached.
  std::vector<std::pair<const Json*, std::size_t>> stack{{&value, 1}};
  std::size_t bytes = 0;
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    if (depth > max_depth) return false;
    // Each node costs 8 bytes plus its string length and its keys' lengths: {"k": "ab"} counts 8 +
    // 1 for the object and key, then 8 + 2 for the string, 19 in all.
    bytes += 8;
    if (node->is_string()) bytes += node->get_ref<const std::string&>().size();
    if (node->is_object()) {
      for (const auto& [key, child] : node->items()) {
        bytes += key.size();
        stack.emplace_back(&child, depth + 1);
      }
    } else if (node->is_array()) {
      for (const Json& child : *node) stack.emplace_back(&child, depth + 1);
    }
    // The running total is checked after each node, so an oversized value stops the walk early
    // instead of being fully visited.
    if (bytes > max_bytes) return false;
  }
  return true;
}

bool is_absolute_path(std::string_view text) { return !text.empty() && text.front() == '/'; }

// An icon or sound: a theme name or an absolute path.
std::expected<std::optional<std::string>, std::string> optional_file_or_name(const Json& object,
                                                                             std::string_view name) {
  auto text = optional_text(object, name);
  if (!text) return text;
  // An empty icon or sound reads as absent rather than refused.
  if (*text && (*text)->empty()) return std::nullopt;
  // URLs and relative paths such as "icons/i.png" or "../ring.oga" fail both tests and are
  // refused.
  if (*text && !is_icon_name(**text) && !is_absolute_path(**text)) {
    return fail(name, "a theme name or an absolute path");
  }
  return text;
}

std::expected<std::int64_t, std::string> parse_schedule_time(const std::string& text) {
  GTimeZone* local = g_time_zone_new_local();
  // A date without a zone offset is read in the local time zone; one with "Z" or an offset keeps
  // it.
  GDateTime* when = g_date_time_new_from_iso8601(text.c_str(), local);
  g_time_zone_unref(local);
  if (when == nullptr) return fail("schedule.at", "an ISO-8601 date and time");
  // Whole seconds become microseconds and the fraction is added: "1970-01-01T00:00:01.5Z" gives 1
  // * 1000000 + 500000 = 1500000.
  const std::int64_t usec = g_date_time_to_unix(when) * G_USEC_PER_SEC + g_date_time_get_microsecond(when);
  g_date_time_unref(when);
  return usec;
}

}  // namespace

bool is_icon_name(std::string_view text) {
  // The first character must be a letter or digit, which refuses "", "-x", ".hidden" and "../x";
  // the loop then allows only letters, digits, - _ . and +, so any '/' or space is refused.
  if (text.empty() || text.size() > max_short_text_bytes || !g_ascii_isalnum(text.front())) return false;
  for (const char c : text) {
    if (!g_ascii_isalnum(c) && c != '-' && c != '_' && c != '.' && c != '+') return false;
  }
  return true;
}

// Only &, < and > are replaced; quotes pass unchanged. An escaped entity is escaped again: "&amp;"
// becomes "&amp;amp;", so the server shows the text exactly as sent.
std::string escape_markup(std::string_view plain) {
  std::string out;
  out.reserve(plain.size());
  for (const char c : plain) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// Fields are read in a fixed order and the first failure is the answer; nothing outside the local
// Options is touched, so a refused notification changes no record.
std::expected<Options, std::string> decode_options(const Json& value) {
  if (!value.is_object()) return Failure("A notification must be an object");
  Options options;
// Evaluates the expression once, returns its error at once, or moves its value into the target.
#define SORBENTA_TAKE(target, expression)                      \
  do {                                                         \
    auto taken = (expression);                                 \
    if (!taken) return Failure(std::move(taken.error()));      \
    target = std::move(*taken);                                \
  } while (false)

  // Without an id, Options.id stays empty for assign_id in the service to fill.
  SORBENTA_TAKE(options.id, optional_int_member(value, "id", std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max()));
  SORBENTA_TAKE(options.title, required_text(value, "title"));
  SORBENTA_TAKE(options.body, optional_text(value, "body", max_body_bytes));
  SORBENTA_TAKE(options.icon, optional_file_or_name(value, "icon"));
  SORBENTA_TAKE(options.channel_id, optional_text(value, "channelId"));
  SORBENTA_TAKE(options.action_type_id, optional_text(value, "actionTypeId"));
  SORBENTA_TAKE(options.group, optional_text(value, "group"));
  std::optional<bool> silent;
  SORBENTA_TAKE(silent, optional_bool(value, "silent"));
  // An absent "silent" reads as false.
  options.silent = silent.value_or(false);

  // "extra" must be an object, at most 32 levels deep and within the byte estimate of is_within;
  // it is kept whole.
  if (const Json* extra = member(value, "extra")) {
    if (!extra->is_object() || !is_within(*extra, max_json_depth, max_extra_bytes)) {
      return fail("extra", "an object of at most " + std::to_string(max_extra_bytes) + " bytes");
    }
    options.extra = *extra;
  }
  // The only schedule form is {"at": text}; any other shape, or an "at" over 1024 bytes, gets one
  // message before parsing is tried.
  if (const Json* schedule = member(value, "schedule")) {
    const Json* at = schedule->is_object() ? member(*schedule, "at") : nullptr;
    if (at == nullptr || !at->is_string() || at->get_ref<const std::string&>().size() > max_short_text_bytes) {
      return fail("schedule", "{\"at\": an ISO-8601 date and time}");
    }
    // The page's own text is kept beside the parsed time so to_json returns the schedule exactly
    // as sent.
    options.at_text = at->get<std::string>();
    SORBENTA_TAKE(options.at_usec, parse_schedule_time(*options.at_text));
  }
  return options;
}

// The limit here applies to one call's list; the limit on the kept total is applied by the caller.
std::expected<std::vector<ActionType>, std::string> decode_action_types(const Json& args) {
  const Json* types = args.is_object() ? member(args, "types") : nullptr;
  // A list of exactly max_action_types passes; an empty list passes too.
  if (types == nullptr || !types->is_array() || types->size() > max_action_types) {
    return fail("types", "a list of at most " + std::to_string(max_action_types) + " action types");
  }
  std::vector<ActionType> decoded;
  for (const Json& type : *types) {
    if (!type.is_object()) return fail("types", "a list of {id, actions} objects");
    ActionType record;
    // The type id and each action id must be non-empty; action titles may be empty, and a type may
    // have no actions.
    SORBENTA_TAKE(record.id, required_text(type, "id", true));
    const Json* actions = member(type, "actions");
    if (actions == nullptr || !actions->is_array() || actions->size() > max_actions_per_type) {
      return fail("actions", "a list of at most " + std::to_string(max_actions_per_type) + " actions");
    }
    for (const Json& action : *actions) {
      if (!action.is_object()) return fail("actions", "a list of {id, title} objects");
      Action entry;
      SORBENTA_TAKE(entry.id, required_text(action, "id", true));
      SORBENTA_TAKE(entry.title, required_text(action, "title"));
      record.actions.push_back(std::move(entry));
    }
    decoded.push_back(std::move(record));
  }
  return decoded;
}

// Only id and name are required; every other member stays unset when absent, so to_json writes
// back only what the page sent.
std::expected<Channel, std::string> decode_channel(const Json& args) {
  if (!args.is_object()) return Failure("A channel must be an object");
  Channel channel;
  SORBENTA_TAKE(channel.id, required_text(args, "id", true));
  SORBENTA_TAKE(channel.name, required_text(args, "name"));
  SORBENTA_TAKE(channel.description, optional_text(args, "description"));
  // Importance must be 0 to 5 and visibility -1 to 1; 9 is refused with the range in the answer.
  SORBENTA_TAKE(channel.importance, optional_int_member(args, "importance", 0, 5));
  SORBENTA_TAKE(channel.visibility, optional_int_member(args, "visibility", -1, 1));
  SORBENTA_TAKE(channel.lights, optional_bool(args, "lights"));
  SORBENTA_TAKE(channel.light_color, optional_text(args, "lightColor"));
  SORBENTA_TAKE(channel.vibration, optional_bool(args, "vibration"));
  SORBENTA_TAKE(channel.sound, optional_file_or_name(args, "sound"));
  return channel;
}

// Duplicate ids are kept as given; one failing entry refuses the whole list.
std::expected<std::vector<std::int32_t>, std::string> decode_ids(const Json& args, bool as_objects) {
  const char* shape = as_objects ? "a list of {id} objects" : "a list of ids";
  const Json* list = args.is_object() ? member(args, "notifications") : nullptr;
  if (list == nullptr || !list->is_array()) return fail("notifications", shape);
  std::vector<std::int32_t> ids;
  for (const Json& entry : *list) {
    const Json* id = &entry;
    // For remove_active each entry must be an object with a non-null id, so a bare number like 1
    // is refused with the shape message.
    if (as_objects) {
      id = entry.is_object() ? member(entry, "id") : nullptr;
      if (id == nullptr) return fail("notifications", shape);
    }
    std::optional<std::int32_t> number;
    // The value is always set when no error returns, so the dereference below needs no check.
    SORBENTA_TAKE(number, optional_int(*id, "id", std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max()));
    ids.push_back(*number);
  }
  return ids;
}

// Non-empty is required here, so {"id": ""} is refused as well as a missing or non-text id.
std::expected<std::string, std::string> decode_text_member(const Json& args, std::string_view name) {
  if (!args.is_object()) return Failure("The arguments must be an object");
  return required_text(args, name, true);
}
#undef SORBENTA_TAKE

// at_usec is never written; the page gets back "schedule" in the form it sent.
Json to_json(const Options& options) {
  Json out = Json::object();
  if (options.id) out["id"] = *options.id;
  out["title"] = options.title;
  if (options.body) out["body"] = *options.body;
  if (options.icon) out["icon"] = *options.icon;
  if (options.channel_id) out["channelId"] = *options.channel_id;
  if (options.action_type_id) out["actionTypeId"] = *options.action_type_id;
  if (options.group) out["group"] = *options.group;
  // silent appears only when true, so a false "silent" from the page does not come back.
  if (options.silent) out["silent"] = true;
  if (options.extra) out["extra"] = *options.extra;
  if (options.at_text) out["schedule"] = Json{{"at", *options.at_text}};
  return out;
}

// Unset optional members are left out rather than written as null.
Json to_json(const Channel& channel) {
  Json out{{"id", channel.id}, {"name", channel.name}};
  if (channel.description) out["description"] = *channel.description;
  if (channel.importance) out["importance"] = *channel.importance;
  if (channel.visibility) out["visibility"] = *channel.visibility;
  if (channel.lights) out["lights"] = *channel.lights;
  if (channel.light_color) out["lightColor"] = *channel.light_color;
  if (channel.vibration) out["vibration"] = *channel.vibration;
  if (channel.sound) out["sound"] = *channel.sound;
  return out;
}

}  // namespace notification
