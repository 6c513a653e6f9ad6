// The commands of the log-in start and deep-link facilities: thin calls of
// the facilities' own operations.

#include "platform/shell/commands/command_support.h"
#include "platform/shell/commands/commands.h"
#include "platform/shell/facilities/facilities.h"

namespace shell::commands {
namespace {

template <class T>
std::expected<Json, std::string> as_json(Result<T> result) {
  if (!result) return std::unexpected(describe(result.error()));
  if constexpr (std::is_void_v<T>) {
    return Json(nullptr);
  } else {
    return Json(*result);
  }
}

}  // namespace

void add_autostart_commands(CommandTable& table, const AppRef& app) {
  table["plugin:autostart|enable"] = with_app(app, [](const AppHandle& handle, Invocation call) {
    reply_with(call, as_json(autostart_enable(handle)));
  });
  table["plugin:autostart|disable"] = with_app(app, [](const AppHandle& handle, Invocation call) {
    reply_with(call, as_json(autostart_disable(handle)));
  });
  table["plugin:autostart|is_enabled"] = with_app(app, [](const AppHandle& handle, Invocation call) {
    reply_with(call, as_json(autostart_is_enabled(handle)));
  });
}

void add_deep_link_commands(CommandTable& table, const AppRef& app) {
  // The launch's current links as texts, or null when there are none.
  table["plugin:deep-link|get_current"] = with_app(app, [](const AppHandle& handle, Invocation call) {
    auto current = deep_link_current(handle);
    if (!current) return reply_with(call, std::unexpected(describe(current.error())));
    if (!*current) return call.reply(Json(nullptr));
    Json links = Json::array();
    for (const auto& link : **current) links.push_back(std::string(url::href(link)));
    call.reply(std::move(links));
  });
}

}  // namespace shell::commands
