/*
 * Serves one page message: decodes it with the web view's key, runs the permission check unless
 * the command is the channel fetch or the authority needs none, finds the handler and hands it an
 * Invocation carrying the grants, the plug-in's global scope and a once-only reply. The check runs
 * before the handler lookup, so a checked command that no handler serves is refused by the check
 * rather than reported unknown. Caller identity comes from the CallSite; the request's own "from"
 * site is only compared against it.
 */
#include "platform/shell/bridge/dispatch.h"

#include <memory>
#include <utility>

#include "platform/shell/bridge/protocol.h"
#include "platform/shell/types/shell_types.h"
#include "platform/text/text.h"

namespace shell::bridge {
namespace {

constexpr std::string_view plugin_prefix = "plugin:";

// Every reply goes out once: a second call is ignored, so a handler that
// answers twice cannot confuse the page.
Reply once(std::function<void(std::string)> answer) {
  // Copies of the returned function share this flag, so after the first answer every later call
  // through any copy is ignored.
  auto sent = std::make_shared<bool>(false);
  return [answer = std::move(answer), sent](std::expected<Json, Json> outcome) {
    if (*sent) return;
    *sent = true;
    answer(encode_reply(outcome));
  };
}

}  // namespace

// "plugin:opener|open_url" gives "opener"; "plugin:opener" with no bar, or a name without the
// prefix, gives empty. The result views into the argument.
std::string_view plugin_of(std::string_view command) {
  if (!command.starts_with(plugin_prefix)) return {};
  command.remove_prefix(plugin_prefix.size());
  const auto bar = command.find('|');
  return bar == std::string_view::npos ? std::string_view{} : command.substr(0, bar);
}

std::string document_site(const url::Url& document) {
  std::string site(url::scheme(document));
  site += "://";
  if (const auto host = url::host(document)) site += *host;
  if (const auto port = url::port(document)) site += ":" + std::to_string(*port);
  return site;
}

CallerUrl caller_of(std::string_view document_url) {
  auto parsed = url::parse(document_url);
  if (!parsed) return CallerUrl{};
  // The scheme is compared ignoring ASCII case against the shell's own page scheme.
  const bool local = text::equals_ignoring_ascii_case(url::scheme(*parsed), own_page_scheme);
  return CallerUrl{.local = local, .url = std::move(*parsed)};
}

void dispatch(const acl::Authority& authority, const CommandTable& commands, const CallSite& site,
              std::string_view body, std::function<void(std::string reply_text)> answer) {
  // A request failing the key head is marked drop and gets no answer at all; other decode errors
  // are answered here directly, since no reply wrapper exists yet.
  auto request = decode_request(body, site.webview_key);
  if (!request) {
    if (!request.error().drop) answer(encode_reply(std::unexpected(Json(request.error().message))));
    return;
  }
  Reply reply = once(std::move(answer));
  const std::string& command = request->command;

  std::vector<acl::CommandGrant> grants;
  // The fetch command skips the check; its handler itself limits data to the calling web view.
  if (command != channel_fetch_command && acl::needs_check(authority, command)) {
    const CallerUrl caller = caller_of(site.document_url);
    // Starting as a refusal makes the mismatched-site path end refused with this message.
    std::expected<std::vector<acl::CommandGrant>, acl::Refusal> checked =
        std::unexpected(acl::Refusal{"Command " + command + " not allowed by ACL"});
    // The page's document site only narrows: a document that is not the one
    // in the shell's records is refused whatever it could otherwise call.
    if (!caller.url || request->from != document_site(*caller.url)) {
      // refused below with the check's own message
    } else if (caller.local) {
      checked = acl::check_command(authority, command, site.window_label, site.webview_label, acl::LocalCaller{});
    } else if (caller.url) {
      // The check gets a reference to the parsed URL, which lives until this block ends.
      checked = acl::check_command(authority, command, site.window_label, site.webview_label,
                                   acl::RemoteCaller{std::cref(*caller.url)});
    }
    if (!checked) {
      reply(std::unexpected(Json(std::move(checked.error().message))));
      return;
    }
    grants = std::move(*checked);
  }

  const auto handler = commands.find(command);
  if (handler == commands.end()) {
    reply(std::unexpected(Json("unknown command " + command)));
    return;
  }
  // The pointer refers into the authority's table; commands outside "plugin:" or plug-ins without
  // an entry get null.
  const acl::ScopeLists* global_scope = nullptr;
  if (const std::string_view plugin = plugin_of(command); !plugin.empty()) {
    const auto& scopes = authority.table.global_scopes;
    if (const auto entry = scopes.find(plugin); entry != scopes.end()) global_scope = &entry->second;
  }
  // The command text is moved only now, after its last use through the reference above.
  handler->second(Invocation{.command = std::move(request->command),
                             .args = std::move(request->args),
                             .grants = std::move(grants),
                             .global_scope = global_scope,
                             .window_label = std::string(site.window_label),
                             .webview_label = std::string(site.webview_label),
                             .reply = std::move(reply)});
}

}  // namespace shell::bridge
