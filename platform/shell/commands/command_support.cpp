/*
 * Helpers shared by command handlers: text_argument is optional_text_argument with absence made an
 * error, and reply_with turns an outcome into a reply, wrapping an error text as a JSON string.
 */
#include "platform/shell/commands/command_support.h"

namespace shell::commands {

void reply_with(Invocation& call, std::expected<Json, std::string> outcome) {
  if (outcome) {
    call.reply(std::move(*outcome));
  } else {
    call.reply(std::unexpected(Json(std::move(outcome.error()))));
  }
}

std::expected<std::string, std::string> text_argument(const Json& args, std::string_view name) {
  auto text = optional_text_argument(args, name);
  if (!text) return std::unexpected(text.error());
  if (!*text) return std::unexpected("missing argument \"" + std::string(name) + "\"");
  return std::move(**text);
}

std::expected<std::optional<std::string>, std::string> optional_text_argument(const Json& args,
                                                                              std::string_view name) {
  // Arguments that are not an object count as absent rather than wrong, so text_argument then
  // reports the member as missing.
  if (!args.is_object()) return std::optional<std::string>{};
  const auto member = args.find(name);
  if (member == args.end() || member->is_null()) return std::optional<std::string>{};
  if (!member->is_string()) return std::unexpected("argument \"" + std::string(name) + "\" must be a string");
  return std::optional<std::string>(member->get<std::string>());
}

}  // namespace shell::commands
