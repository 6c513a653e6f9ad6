/*
 * Checks the permission table from build_permission_table, against an independent expansion of the
 * manifests' default groups and against fixed numbers. expand walks a default group recursively,
 * counts how often each command key is reached and gathers scope objects per plug-in. Comparing
 * four times each count with the table's grant lists ties the table to the manifests. The last
 * test gives try_build_permission_table a bad window glob and a bad remote pattern, and expects
 * each error to quote the failing source.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "context/permissions/permissions.h"
#include "context/service_hosts.h"

namespace {

const acl::PermissionTable& table() {
  static const acl::PermissionTable built = context::build_permission_table();
  return built;
}

// Throws std::bad_variant_access if the grant is local, so it is used only on positions already
// checked as remote.
const acl::RemoteOriginPattern& remote(const acl::CommandGrant& grant) {
  return std::get<acl::RemoteOriginPattern>(grant.origin);
}

// Expands a default group into the rules it reaches, counting each time a
// command key is reached and gathering scope objects by plug-in.
void expand(const acl::PermissionManifestMap& manifests, const std::string& manifest_name,
            std::map<std::string, int>& keys, std::map<std::string, std::vector<nlohmann::json>>& scopes) {
  const acl::PermissionManifest& manifest = manifests.at(manifest_name);
  // "core:event" gives the plug-in "event" and "autostart" stays as it is; the bare "core"
  // manifest holds only group references, so its own name never reaches a key.
  const std::string plugin = manifest_name.starts_with("core:") ? manifest_name.substr(5) : manifest_name;
  for (const std::string& member : manifest.default_group->members) {
    const std::size_t colon = member.rfind(':');
    if (colon != std::string::npos) {
      expand(manifests, member.substr(0, colon), keys, scopes);
      continue;
    }
    const acl::PermissionRule& rule = manifest.rules.at(member);
    EXPECT_TRUE(rule.denied_commands.empty()) << member;
    // Every reach adds one to the key, so a key reached through two groups ends with a count of 2.
    for (const std::string& command : rule.allowed_commands) ++keys["plugin:" + plugin + "|" + command];
    if (rule.scope_allow) {
      auto& list = scopes[plugin];
      list.insert(list.end(), rule.scope_allow->begin(), rule.scope_allow->end());
    }
  }
}

TEST(PermissionTable, AgreesWithTheDefaultGroupsOfTheManifests) {
  const acl::PermissionManifestMap manifests = context::build_permission_manifests();
  std::map<std::string, int> keys;
  std::map<std::string, std::vector<nlohmann::json>> scopes;
  // "core:event" is expanded on its own as well as through core's group, matching the event
  // group's two grants in the table data.
  for (const char* granted : {"core", "autostart", "deep-link", "notification", "opener", "core:event"}) {
    expand(manifests, granted, keys, scopes);
  }
  ASSERT_EQ(keys.size(), table().allowed_commands.size());
  auto key = keys.begin();
  for (const auto& [name, grants] : table().allowed_commands) {
    EXPECT_EQ(name, key->first);
    // A key reached n times holds 4n grants: local plus the three service hosts for each reach.
    EXPECT_EQ(grants.size(), 4u * static_cast<std::size_t>(key->second)) << name;
    ++key;
  }
  EXPECT_EQ(keys.at("plugin:event|listen"), 2);
  ASSERT_EQ(scopes.size(), 1u);
  // Only the opener's URL rule carries a scope, and its objects must equal the opener's global
  // allow list.
  EXPECT_EQ(scopes.at("opener"), table().global_scopes.at("opener").allow);
}

TEST(PermissionTable, HoldsTheResolvedGrants) {
  const auto& allowed = table().allowed_commands;
  ASSERT_EQ(allowed.size(), 110u);
  EXPECT_EQ(allowed.begin()->first, "plugin:app|bundle_type");
  EXPECT_EQ(allowed.rbegin()->first, "plugin:window|title");
  EXPECT_TRUE(allowed.contains("plugin:app|shell_version"));
  EXPECT_FALSE(allowed.contains("plugin:opener|open_path"));
  EXPECT_FALSE(allowed.contains("plugin:window|close"));

  const std::string sources[] = {"https://" + std::string(service_hosts.web_host) + "/*",
                                 "https://" + std::string(service_hosts.bare_domain) + "/*",
                                 "https://" + std::string(service_hosts.api_host) + "/*"};
  std::size_t total = 0;
  std::size_t remote_grants = 0;
  for (const auto& [name, grants] : allowed) {
    // 106 keys hold four grants; the four event keys hold eight.
    ASSERT_TRUE(grants.size() == 4 || (grants.size() == 8 && name.starts_with("plugin:event|"))) << name;
    // The grant lists must hold no spare capacity.
    EXPECT_EQ(grants.capacity(), grants.size());
    for (std::size_t i = 0; i < grants.size(); ++i) {
      const acl::CommandGrant& grant = grants[i];
      ASSERT_EQ(grant.window_labels.size(), 1u);
      EXPECT_EQ(grant.window_labels[0].source, "main");
      EXPECT_TRUE(grant.webview_labels.empty());
      EXPECT_FALSE(grant.scope_id.has_value());
      // i % 4 picks the origin: 0 is local, and 1, 2 and 3 index sources[0..2]; e.g. i = 6 gives 6
      // % 4 = 2, so sources[1], the bare domain.
      if (i % 4 == 0) {
        EXPECT_TRUE(std::holds_alternative<acl::LocalOrigin>(grant.origin)) << name << " " << i;
        continue;
      }
      ASSERT_TRUE(std::holds_alternative<acl::RemoteOriginPattern>(grant.origin)) << name << " " << i;
      EXPECT_EQ(remote(grant).source, sources[i % 4 - 1]);
      EXPECT_TRUE(remote(grant).pattern);
      ++remote_grants;
    }
    total += grants.size();
  }
  // 106×4 + 4×8 = 456 grants, three in every four remote: 342.
  EXPECT_EQ(total, 456u);
  EXPECT_EQ(remote_grants, 342u);

  // Each grant compiled its own pattern, also the repeated event grants.
  const auto& emit = allowed.at("plugin:event|emit");
  EXPECT_EQ(remote(emit[5]).source, remote(emit[1]).source);
  // Same source text, but two separately compiled pattern objects.
  EXPECT_NE(remote(emit[5]).pattern.get(), remote(emit[1]).pattern.get());

  EXPECT_TRUE(table().denied_commands.empty());
  EXPECT_TRUE(table().command_scopes.empty());
  EXPECT_FALSE(table().check_app_commands);
  ASSERT_EQ(table().global_scopes.size(), 1u);
  const acl::ScopeLists& opener = table().global_scopes.at("opener");
  EXPECT_EQ(opener.allow, (std::vector<nlohmann::json>{{{"url", "mailto:*"}}, {{"url", "tel:*"}},
                                                       {{"url", "http://*"}}, {{"url", "https://*"}}}));
  EXPECT_TRUE(opener.deny.empty());
}

TEST(PermissionTable, ACompilationFailureIsAnError) {
  // A single plug-in with app's seven commands; app is first in granted_plugins because the
  // entries are in name order.
  const context::GrantedPlugin plugins[] = {{"app", 1, context::granted_plugins[0].commands}};
  const std::string good[] = {"https://www.example.com/*"};
  const std::string bad[] = {"https://www.example.com/(unclosed"};
  EXPECT_TRUE(context::try_build_permission_table(plugins, "main", good).has_value());
  // "[main" leaves a bracket unclosed, so compiling the window glob fails, and the error names the
  // glob.
  auto bad_glob = context::try_build_permission_table(plugins, "[main", good);
  ASSERT_FALSE(bad_glob.has_value());
  EXPECT_NE(bad_glob.error().find("[main"), std::string::npos);
  // The unclosed parenthesis makes the remote pattern fail instead; its text appears in the error.
  auto bad_pattern = context::try_build_permission_table(plugins, "main", bad);
  ASSERT_FALSE(bad_pattern.has_value());
  EXPECT_NE(bad_pattern.error().find("(unclosed"), std::string::npos);
}

}  // namespace
