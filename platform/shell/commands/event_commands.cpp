// The event plug-in: pages listen to events by name and target, stop
// listening, and emit events to everyone or to one target. An event a page
// emits reaches the application's own listeners (to everyone, or to the
// application) and the page listeners that it reaches.

#include <limits>

#include "platform/shell/app/app_services.h"
#include "platform/shell/bridge/protocol.h"
#include "platform/shell/commands/command_support.h"
#include "platform/shell/commands/commands.h"
#include "platform/shell/pages/page_bridge.h"

namespace shell::commands {
namespace {

// A required text member "event" that must also pass is_valid_event_name; a missing or non-string
// member keeps text_argument's own error.
std::expected<std::string, std::string> event_name(const Json& args) {
  auto name = text_argument(args, "event");
  if (!name) return name;
  if (!is_valid_event_name(*name)) {
    return std::unexpected("invalid event name: only letters, digits, '-', '/', ':' and '_' are allowed");
  }
  return name;
}

// Accepts only a JSON unsigned integer up to 4294967295: -1, 1.5, "7" and 4294967296 are all
// refused with one message, as are absence and a non-object argument.
std::expected<std::uint32_t, std::string> id_argument(const Json& args, std::string_view name) {
  const auto member = args.is_object() ? args.find(name) : args.end();
  if (member == args.end() || !member->is_number_unsigned() ||
      member->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected("argument \"" + std::string(name) + "\" must be an unsigned 32-bit integer");
  }
  return member->get<std::uint32_t>();
}

// The payload member as given, or null when it is absent or the arguments are not an object.
Json payload_of(const Json& args) {
  const auto member = args.is_object() ? args.find("payload") : args.end();
  return member == args.end() ? Json(nullptr) : *member;
}

// An event from a page: the application's listeners when `to_application`,
// then the page listeners it reaches.
void emit_from_page(const AppHandle& app, const std::string& name, const Json& payload,
                    const bridge::EventTarget* target, bool to_application) {
  if (to_application) {
    // Application listeners get the payload as compact JSON text; invalid UTF-8 is replaced rather
    // than throwing, and non-ASCII is kept unescaped.
    emit_to_app_listeners(app, name, payload.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  deliver_to_pages(app, name, payload, target);
}

}  // namespace

// Each handler checks in order (name, then ids or target) and answers the first error; nothing is
// added, removed or emitted once a check fails.
void add_event_commands(CommandTable& table, const AppRef& app) {
  table["plugin:event|listen"] = with_app(app, [](const AppHandle& handle, Invocation call) {
    auto name = event_name(call.args);
    if (!name) return reply_with(call, std::unexpected(name.error()));
    auto handler = id_argument(call.args, "handler");
    if (!handler) return reply_with(call, std::unexpected(handler.error()));
    // A missing target, or arguments that are not an object, reach parse_event_target as JSON
    // null.
    auto target = bridge::parse_event_target(call.args.is_object() ? call.args.value("target", Json(nullptr)) : Json());
    if (!target) return reply_with(call, std::unexpected(target.error()));
    // The listener is recorded with the calling web view's label and the page's handler number;
    // the reply is the id that add_page_listener gives.
    auto id = bridge::add_page_listener(page_listeners(handle), std::move(*name), std::move(*target),
                                        call.webview_label, *handler);
    if (!id) return reply_with(call, std::unexpected(id.error()));
    call.reply(Json(*id));
  });
  table["plugin:event|unlisten"] = with_app(app, [](const AppHandle& handle, Invocation call) {
    auto name = event_name(call.args);
    if (!name) return reply_with(call, std::unexpected(name.error()));
    auto id = id_argument(call.args, "eventId");
    if (!id) return reply_with(call, std::unexpected(id.error()));
    // The reply is null whether or not a listener matched.
    bridge::remove_page_listener(page_listeners(handle), *name, *id, call.webview_label);
    call.reply(Json(nullptr));
  });
  table["plugin:event|emit"] = with_app(app, [](const AppHandle& handle, Invocation call) {
    auto name = event_name(call.args);
    if (!name) return reply_with(call, std::unexpected(name.error()));
    const Json payload = payload_of(call.args);
    // Answered first: a listener may take long, and the page awaits only the
    // emission.
    call.reply(Json(nullptr));
    // No target: to all pages and, always, the application's listeners.
    emit_from_page(handle, *name, payload, nullptr, true);
  });
  table["plugin:event|emit_to"] = with_app(app, [](const AppHandle& handle, Invocation call) {
    auto name = event_name(call.args);
    if (!name) return reply_with(call, std::unexpected(name.error()));
    auto target = bridge::parse_event_target(call.args.is_object() ? call.args.value("target", Json(nullptr)) : Json());
    if (!target) return reply_with(call, std::unexpected(target.error()));
    const Json payload = payload_of(call.args);
    call.reply(Json(nullptr));
    // Application listeners run only when the parsed target reaches the application.
    emit_from_page(handle, *name, payload, &*target, bridge::reaches_application(*target));
  });
}

// Registered under bridge::channel_fetch_command rather than a plugin: name; fetch_channel_data's
// outcome, keyed by the caller's web view label, is the reply.
void add_channel_commands(CommandTable& table, const AppRef& app) {
  table[std::string(bridge::channel_fetch_command)] = with_app(app, [](const AppHandle& handle, Invocation call) {
    reply_with(call, bridge::fetch_channel_data(page_channels(handle), call.webview_label, call.args));
  });
}

}  // namespace shell::commands
