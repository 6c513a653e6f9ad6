/*
 * Parses a page message body as JSON without throwing, accepts only an object with exactly one
 * string member "open_link", passes that URL on to the opener, and answers through the message's
 * reply function, when it has one, with either the ok reply or an error reply carrying the
 * failure's text.
 */
#include "platform/shell/page_messages.h"

#include <nlohmann/json.hpp>

#include "platform/shell/facilities.h"
#include "platform/shell/state.h"

namespace shell {
namespace {

std::string ok_reply() { return R"({"ok":null})"; }

std::string error_reply(std::string_view text) {
  // With error_handler_t::replace, invalid UTF-8 in the error text is substituted instead of
  // making dump throw.
  return nlohmann::json{{"error", text}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Result<> open_link(const AppHandle& app, const nlohmann::json& request) {
  // size() != 1 refuses an object that carries any other key beside "open_link".
  if (!request.is_object() || request.size() != 1 || !request.contains("open_link") ||
      !request["open_link"].is_string())
    return fail("unknown message");
  return opener_open_link(app, request["open_link"].get_ref<const std::string&>());
}

}  // namespace

void receive_page_message(const AppHandle& app, const WindowHandle& /*window*/, PageMessage message) {
  nlohmann::json request = nlohmann::json::parse(message.body, nullptr, /*allow_exceptions=*/false);
  const Result<> done = request.is_discarded() ? fail("the message is not JSON") : open_link(app, request);
  if (message.reply) message.reply(done ? ok_reply() : error_reply(describe(done.error())));
}

}  // namespace shell
