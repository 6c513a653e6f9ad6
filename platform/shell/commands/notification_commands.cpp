// The notification plug-in's commands over the desktop's notification
// service. The service record is made at the first call, so that a program
// whose page never notifies never connects to it. Listeners reach the page
// through its channel and go when the page's document does.

#include "platform/notification/notification.h"
#include "platform/shell/app/app_services.h"
#include "platform/shell/bridge/channels.h"
#include "platform/shell/commands/command_support.h"
#include "platform/shell/commands/commands.h"
#include "platform/shell/pages/page_bridge.h"

namespace shell::commands {
namespace {

constexpr std::string_view prefix = "plugin:notification|";

using ServiceSlot = std::shared_ptr<std::shared_ptr<notification::Service>>;

notification::Service& service_of(const ServiceSlot& slot, const AppHandle& app) {
  if (!*slot) *slot = notification::make_service(nullptr, display_name(app), context(app).config.identifier);
  return **slot;
}

notification::Done reply_to(Invocation& call) {
  return [reply = call.reply](std::expected<Json, std::string> outcome) {
    if (outcome) {
      reply(std::move(*outcome));
    } else {
      reply(std::unexpected(Json(std::move(outcome.error()))));
    }
  };
}

// register_listener {event, handler: "__CHANNEL__:<id>"}: the listener sends
// each payload on the page's channel until the page's document changes.
void register_listener(const ServiceSlot& slot, const AppHandle& app, Invocation call) {
  auto event = text_argument(call.args, "event");
  if (!event) return reply_with(call, std::unexpected(event.error()));
  const auto channel =
      bridge::parse_channel_argument(call.args.is_object() ? call.args.value("handler", Json()) : Json());
  if (!channel) return reply_with(call, std::unexpected("argument \"handler\" must name a channel"));
  notification::Service& service = service_of(slot, app);
  const std::weak_ptr<AppState> weak = app.state;
  const std::uint32_t id =
      notification::add_listener(service, *event, [weak, webview = call.webview_label, channel = *channel](const Json& payload) {
        if (auto state = weak.lock()) send_to_channel(AppHandle{state}, webview, channel, payload);
      });
  if (id == 0) return reply_with(call, std::unexpected("no listener for \"" + *event + "\": unknown event or too many listeners"));
  on_document_change(app, call.webview_label, [slot, id] {
    if (*slot) notification::remove_listener(**slot, id);
  });
  call.reply(Json(id));
}

}  // namespace

void add_notification_commands(CommandTable& table, const AppRef& app) {
  auto slot = std::make_shared<std::shared_ptr<notification::Service>>();
  for (const std::string_view name :
       {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active", "get_pending",
        "is_permission_granted", "list_channels", "notify", "permission_state", "register_action_types",
        "remove_active", "request_permission", "show"}) {
    table[std::string(prefix) + std::string(name)] = with_app(app, [slot, name](const AppHandle& handle, Invocation call) {
      notification::run_command(service_of(slot, handle), name, call.args, reply_to(call));
    });
  }
  table[std::string(prefix) + "register_listener"] = with_app(app, [slot](const AppHandle& handle, Invocation call) {
    register_listener(slot, handle, std::move(call));
  });
}

}  // namespace shell::commands
