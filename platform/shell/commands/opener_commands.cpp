// The URL opener's commands. open_url: the URL is checked against the call's
// scopes (the "opener" global scope and the grants' command scopes), then
// handed to the desktop's default handler through the port, never through a
// shell. reveal_item_in_dir: the file manager shows the item.

#include "platform/opener/opener.h"
#include "platform/shell/app/app_services.h"
#include "platform/shell/commands/command_support.h"
#include "platform/shell/commands/commands.h"

namespace shell::commands {
namespace {

// The scope lists of one call: the plug-in's global scope; the grants name
// no command scope in this system's table, and the check would hand their
// lists here the same way.
std::vector<const acl::ScopeLists*> scopes_of(const Invocation& call) {
  std::vector<const acl::ScopeLists*> scopes;
  if (call.global_scope != nullptr) scopes.push_back(call.global_scope);
  return scopes;
}

std::expected<Json, std::string> open_url(const AppHandle& app, const Invocation& call) {
  auto text = text_argument(call.args, "url");
  if (!text) return std::unexpected(text.error());
  auto with = optional_text_argument(call.args, "with");
  if (!with) return std::unexpected(with.error());
  if (*with) return std::unexpected("opening with a named program is not supported: links open with the desktop's default handler");
  const auto scopes = scopes_of(call);
  auto allowed = opener::check_open_url(*text, scopes);
  if (!allowed) return std::unexpected(allowed.error());
  auto port = port_of(app);
  if (!port) return std::unexpected(describe(port.error()));
  (*port)->open_with_default_handler((*port)->self, *allowed);
  return Json(nullptr);
}

}  // namespace

void add_opener_commands(CommandTable& table, const AppRef& app) {
  table["plugin:opener|open_url"] = with_app(app, [](const AppHandle& handle, Invocation call) {
    reply_with(call, open_url(handle, call));
  });
  table["plugin:opener|reveal_item_in_dir"] = [](Invocation call) {
    const auto scopes = scopes_of(call);
    opener::run_command("reveal_item_in_dir", call.args, scopes,
                        [reply = call.reply](std::expected<Json, std::string> outcome) mutable {
                          if (outcome) {
                            reply(std::move(*outcome));
                          } else {
                            reply(std::unexpected(Json(std::move(outcome.error()))));
                          }
                        });
  };
}

}  // namespace shell::commands
