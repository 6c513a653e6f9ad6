// The app plug-in: the application's name, version and identifier, the
// shell's own version, and listeners for application events of other
// platforms (back-button presses), which this desktop never sends.

#include "platform/shell/commands/command_support.h"
#include "platform/shell/commands/commands.h"

namespace shell::commands {
namespace {

// The version of this web-view application shell, answered by shell_version.
constexpr std::string_view shell_version = SORBENTA_SHELL_VERSION;

template <class Read>
void add_query(CommandTable& table, const AppRef& app, std::string_view name, Read read) {
  table["plugin:app|" + std::string(name)] = with_app(app, [read](const AppHandle& handle, Invocation call) {
    call.reply(read(context(handle)));
  });
}

}  // namespace

void add_app_commands(CommandTable& table, const AppRef& app) {
  add_query(table, app, "version", [](const AppContext& c) { return Json(semver::to_string(c.package.version)); });
  add_query(table, app, "name", [](const AppContext& c) { return Json(c.package.name); });
  add_query(table, app, "identifier", [](const AppContext& c) { return Json(c.config.identifier); });
  add_query(table, app, "shell_version", [](const AppContext&) { return Json(std::string(shell_version)); });
  // Not an installed package of a known kind: no bundle type.
  add_query(table, app, "bundle_type", [](const AppContext&) { return Json(nullptr); });

  // Listeners are accepted and given ids; no such event happens here.
  auto next_id = std::make_shared<std::uint32_t>(1);
  table["plugin:app|register_listener"] = [next_id](Invocation call) {
    if (auto event = text_argument(call.args, "event"); !event) return reply_with(call, std::unexpected(event.error()));
    call.reply(Json((*next_id)++));
  };
  table["plugin:app|remove_listener"] = [](Invocation call) { call.reply(Json(nullptr)); };
}

}  // namespace shell::commands
