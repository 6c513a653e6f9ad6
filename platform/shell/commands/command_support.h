#pragma once
// What every plug-in's command handlers share: the running application as a
// weak reference (the command table lives inside the application), and the
// reading of arguments with clear errors.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/shell/app/app.h"
#include "platform/shell/bridge/dispatch.h"

namespace shell::commands {

using bridge::CommandTable;
using bridge::Invocation;
using bridge::Json;

using AppRef = std::weak_ptr<AppState>;

// A handler that runs `serve(app, call)` while the application lives.
template <class Serve>
bridge::CommandHandler with_app(AppRef app, Serve serve) {
  return [app = std::move(app), serve = std::move(serve)](Invocation call) {
    auto state = app.lock();
    if (!state) {
      call.reply(std::unexpected(Json("the application has ended")));
      return;
    }
    serve(AppHandle{std::move(state)}, std::move(call));
  };
}

// Answers a call with a result or an error text.
void reply_with(Invocation& call, std::expected<Json, std::string> outcome);

// The text member `name` of the call's argument object, or an error naming it.
std::expected<std::string, std::string> text_argument(const Json& args, std::string_view name);
// An optional text member: none when absent or null; an error for another type.
std::expected<std::optional<std::string>, std::string> optional_text_argument(const Json& args,
                                                                              std::string_view name);

}  // namespace shell::commands
