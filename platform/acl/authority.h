#pragma once
// The permission authority: the manifests and the permission table, kept
// for the life of the application, and the check of each page-bridge call.
//
// The authority never changes after it is built, so checks need no lock
// and may run on any thread.

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/acl/manifest.h"
#include "platform/acl/table.h"
#include "platform/url/url.h"

namespace acl {

struct Authority {
  PermissionManifestMap manifests;
  PermissionTable table;
};

Authority make_authority(PermissionManifestMap manifests, PermissionTable table);

// Who calls: one of the application's own pages, or a remote page with its
// parsed URL.
struct LocalCaller {};
struct RemoteCaller {
  std::reference_wrapper<const url::Url> url;
};
using Caller = std::variant<LocalCaller, RemoteCaller>;

struct Refusal {
  std::string message;  // "Command <name> not allowed by ACL"
};

// Whether a command goes through check_command: every "plugin:" command,
// and application commands only while the application-command check is on.
// (The bridge exempts its own internal channel commands before asking.)
bool needs_check(const Authority& authority, std::string_view command);

// The check of one page-bridge call: the grants that allow `command` (as
// the page sent it, compared byte for byte) to this caller in this window or
// web view, copied in stored order with duplicates, or the refusal.
std::expected<std::vector<CommandGrant>, Refusal> check_command(const Authority& authority, std::string_view command,
                                                                std::string_view window_label,
                                                                std::string_view webview_label, const Caller& caller);

}  // namespace acl
