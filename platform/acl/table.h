#pragma once
// The resolved permission table of the page bridge: for each command key
// ("plugin:<plug-in>|<command>") the grants that allow it, with the page
// origins and window labels they cover, and the scopes that commands read.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/acl/text_map.h"
#include "platform/glob/glob.h"
#include "platform/urlpattern/urlpattern.h"

namespace acl {

// A remote origin: the pattern's source text and its compiled URL pattern,
// shared by reference count among copies of the grant.
struct RemoteOriginPattern {
  std::string source;
  std::shared_ptr<const urlpattern::UrlPattern> pattern;
};

// The application's own pages.
struct LocalOrigin {};

using CallerOrigin = std::variant<LocalOrigin, RemoteOriginPattern>;

struct CommandGrant {
  CallerOrigin origin;
  std::vector<glob::Pattern> window_labels;   // matched against the calling web view's window label
  std::vector<glob::Pattern> webview_labels;  // matched against the calling web view's own label
  std::optional<std::uint64_t> scope_id;      // key into CommandScopeTable
};

using AllowedCommandTable = TextMap<std::vector<CommandGrant>>;
using DeniedCommandTable = TextMap<std::vector<CommandGrant>>;

struct ScopeLists {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

using CommandScopeTable = std::map<std::uint64_t, ScopeLists>;
using GlobalScopeTable = TextMap<ScopeLists>;

struct PermissionTable {
  AllowedCommandTable allowed_commands;
  DeniedCommandTable denied_commands;
  CommandScopeTable command_scopes;
  GlobalScopeTable global_scopes;
  bool check_app_commands = false;
};

}  // namespace acl
