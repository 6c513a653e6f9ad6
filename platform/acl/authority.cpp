/*
 * Decides whether a page-bridge call may run. needs_check says whether a command is checked at
 * all, and check_command looks the command up in the Authority's permission table. A command
 * listed in the denied table is refused outright, and so is one missing from the allowed table.
 * Otherwise a stored grant is kept when one of its web-view or window label globs matches and its
 * origin fits the caller. Every refusal carries the same message built from the command name.
 */
#include "platform/acl/authority.h"

#include <utility>

namespace acl {
namespace {

// Builds the one refusal text used by all three ways check_command refuses; the command goes in
// exactly as the page sent it.
Refusal refusal(std::string_view command) {
  std::string message = "Command ";
  message += command;
  message += " not allowed by ACL";
  return Refusal{std::move(message)};
}

bool origin_matches(const CallerOrigin& origin, const Caller& caller) {
  // A local grant serves only a local caller, and a remote grant serves only a remote caller whose
  // URL passes the compiled pattern's test.
  if (std::holds_alternative<LocalOrigin>(origin)) return std::holds_alternative<LocalCaller>(caller);
  const auto* remote = std::get_if<RemoteCaller>(&caller);
  if (remote == nullptr) return false;
  const RemoteOriginPattern& pattern = std::get<RemoteOriginPattern>(origin);
  // A grant whose pattern pointer is null matches no remote caller.
  return pattern.pattern != nullptr && urlpattern::test(*pattern.pattern, remote->url.get());
}

// An empty list matches nothing, so a grant with no web-view labels rests on its window labels
// alone.
bool any_label_matches(const std::vector<glob::Pattern>& patterns, std::string_view label) {
  for (const glob::Pattern& pattern : patterns) {
    if (glob::matches(pattern, label)) return true;
  }
  return false;
}

}  // namespace

Authority make_authority(PermissionManifestMap manifests, PermissionTable table) {
  return Authority{std::move(manifests), std::move(table)};
}

bool needs_check(const Authority& authority, std::string_view command) {
  // For example, "plugin:fs|read" is always checked, while "open_window" is checked only when
  // check_app_commands is set.
  return command.starts_with("plugin:") || authority.table.check_app_commands;
}

std::expected<std::vector<CommandGrant>, Refusal> check_command(const Authority& authority, std::string_view command,
                                                                std::string_view window_label,
                                                                std::string_view webview_label, const Caller& caller) {
  const PermissionTable& table = authority.table;
  // Denial is tested first, so a command in both tables is refused whatever grants it has.
  if (table.denied_commands.contains(command)) return std::unexpected(refusal(command));
  const auto entry = table.allowed_commands.find(command);
  if (entry == table.allowed_commands.end()) return std::unexpected(refusal(command));
  std::vector<CommandGrant> matching;
  for (const CommandGrant& grant : entry->second) {
    // Labels first: they are cheaper to test than a remote origin's pattern.
    const bool label_matches = any_label_matches(grant.webview_labels, webview_label) ||
                               any_label_matches(grant.window_labels, window_label);
    if (label_matches && origin_matches(grant.origin, caller)) matching.push_back(grant);
  }
  // An allowed entry whose grants all fail the label or origin test gets the same refusal as an
  // unknown command.
  if (matching.empty()) return std::unexpected(refusal(command));
  return matching;
}

}  // namespace acl
