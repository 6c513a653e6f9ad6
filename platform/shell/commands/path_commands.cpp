// The path plug-in's commands: the user's folders from the XDG conventions
// (the environment read once, at the first call) and path arithmetic.

#include "platform/path/commands.h"
#include "platform/shell/commands/command_support.h"
#include "platform/shell/commands/commands.h"

namespace shell::commands {

void add_path_commands(CommandTable& table, const AppRef& app) {
  auto environment = std::make_shared<std::optional<path::Environment>>();
  for (const std::string_view name :
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}) {
    table["plugin:path|" + std::string(name)] =
        with_app(app, [environment, name](const AppHandle& handle, Invocation call) {
          if (!*environment) *environment = path::environment_from_process(context(handle).config.identifier);
          reply_with(call, path::run_command(**environment, name, call.args));
        });
  }
}

}  // namespace shell::commands
