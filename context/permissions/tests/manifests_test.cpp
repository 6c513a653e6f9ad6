/*
 * Checks the fourteen permission manifests from build_permission_manifests, shared through a
 * built-once static in manifests(). The first test fixes each manifest's name, its rule count and
 * the shape of its default group. The second checks that every rule except the opener's URL rule
 * allows or denies exactly one command and is named after it. The third checks the order of some
 * default groups, and that each member names a rule of its own manifest or another manifest's
 * default group.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "context/permissions/permissions.h"

namespace {

const acl::PermissionManifestMap& manifests() {
  static const acl::PermissionManifestMap built = context::build_permission_manifests();
  return built;
}

TEST(PermissionManifests, FourteenManifestsWithTheirRuleCounts) {
  // Names as the manifest map stores them: the core plug-ins carry a "core:" prefix, and the bare
  // "core" manifest has no rules of its own.
  const std::map<std::string, std::size_t> expected_rules = {
      {"autostart", 6},   {"core", 0},         {"core:app", 28},       {"core:event", 8},  {"core:image", 10},
      {"core:menu", 44},  {"core:path", 16},   {"core:resources", 2},  {"core:tray", 22},  {"core:webview", 36},
      {"core:window", 152}, {"deep-link", 8},  {"notification", 32},   {"opener", 7},
  };
  ASSERT_EQ(manifests().size(), expected_rules.size());
  std::size_t total = 0;
  auto expected = expected_rules.begin();
  for (const auto& [name, manifest] : manifests()) {
    // Both maps iterate in byte order, so the two iterators advance in step; "core" sorts before
    // "core:app" because it is a prefix of it.
    EXPECT_EQ(name, expected->first);  // both in byte order
    EXPECT_EQ(manifest.rules.size(), expected->second) << name;
    ASSERT_TRUE(manifest.default_group.has_value()) << name;
    EXPECT_EQ(manifest.default_group->identifier, "default");
    EXPECT_TRUE(manifest.default_group->text.empty());
    EXPECT_TRUE(manifest.groups.empty());
    EXPECT_FALSE(manifest.extra.has_value());
    total += manifest.rules.size();
    ++expected;
  }
  // 6+0+28+8+10+44+16+2+22+36+152+8+32+7 = 371.
  EXPECT_EQ(total, 371u);
}

TEST(PermissionManifests, RulesFollowTheConstructionRule) {
  std::size_t allow = 0;
  std::size_t deny = 0;
  for (const auto& [name, manifest] : manifests()) {
    for (const auto& [identifier, rule] : manifest.rules) {
      EXPECT_EQ(identifier, rule.identifier);
      EXPECT_FALSE(rule.scope_deny.has_value()) << identifier;
      EXPECT_FALSE(rule.first_byte_list || rule.second_byte_list || rule.positive_number) << identifier;
      // This rule allows and denies no command; it only carries the URL scope checked below.
      if (identifier == "allow-default-urls") continue;
      const bool is_allow = identifier.starts_with("allow-");
      const auto& commands = is_allow ? rule.allowed_commands : rule.denied_commands;
      ASSERT_EQ(commands.size(), 1u) << name << " " << identifier;
      EXPECT_TRUE((is_allow ? rule.denied_commands : rule.allowed_commands).empty());
      EXPECT_FALSE(rule.scope_allow.has_value());
      std::string dashed = commands[0];
      // Maps a command to its rule name, e.g. "shell_version" to "allow-shell-version".
      for (char& c : dashed) c = c == '_' ? '-' : c;
      EXPECT_EQ(identifier, (is_allow ? "allow-" : "deny-") + dashed);
      ++(is_allow ? allow : deny);
    }
  }
  // 185 allow rules, 185 deny rules and allow-default-urls make the 371 rules counted above.
  EXPECT_EQ(allow, 185u);
  EXPECT_EQ(deny, 185u);

  const acl::PermissionRule& urls = manifests().at("opener").rules.at("allow-default-urls");
  EXPECT_TRUE(urls.allowed_commands.empty());
  EXPECT_TRUE(urls.denied_commands.empty());
  ASSERT_TRUE(urls.scope_allow.has_value());
  ASSERT_EQ(urls.scope_allow->size(), 4u);
  EXPECT_EQ((*urls.scope_allow)[0], nlohmann::json({{"url", "mailto:*"}}));
  // Only the first and last of the four scope entries are checked here; the table test checks all
  // four.
  EXPECT_EQ((*urls.scope_allow)[3], nlohmann::json({{"url", "https://*"}}));

  // Same identifier, different manifests, different rules.
  EXPECT_EQ(manifests().at("core:tray").rules.at("allow-new").allowed_commands[0], "new");
  EXPECT_EQ(manifests().at("core:menu").rules.at("allow-new").allowed_commands[0], "new");
  EXPECT_EQ(manifests().at("core:app").rules.at("allow-shell-version").allowed_commands[0], "shell_version");
  EXPECT_EQ(manifests().at("core:window").rules.begin()->first, "allow-available-monitors");
}

// Group members keep their stated order rather than byte order, as the event group shows.
TEST(PermissionManifests, DefaultGroupsKeepTheirOrderAndEveryMemberResolves) {
  const auto& event = manifests().at("core:event").default_group->members;
  EXPECT_EQ(event, (std::vector<std::string>{"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}));
  const auto& core = manifests().at("core").default_group->members;
  ASSERT_EQ(core.size(), 9u);
  EXPECT_EQ(core.front(), "core:path:default");
  EXPECT_EQ(core.back(), "core:tray:default");
  EXPECT_EQ(manifests().at("core:app").default_group->members[2], "allow-shell-version");
  EXPECT_EQ(manifests().at("opener").default_group->members,
            (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));

  for (const auto& [name, manifest] : manifests()) {
    for (const std::string& member : manifest.default_group->members) {
      // rfind splits "core:path:default" into the manifest "core:path" and the group "default"; a
      // member without a colon names a rule of the same manifest.
      const std::size_t colon = member.rfind(':');
      if (colon == std::string::npos) {
        EXPECT_TRUE(manifest.rules.contains(member)) << name << " " << member;
        EXPECT_TRUE(member.starts_with("allow-")) << name << " " << member;
        continue;
      }
      const std::string target = member.substr(0, colon);
      // A group that named itself would send the recursive expansion into endless recursion.
      EXPECT_NE(target, name) << "a group reaches itself";
      ASSERT_TRUE(manifests().contains(target)) << member;
      EXPECT_EQ(member.substr(colon + 1), manifests().at(target).default_group->identifier);
    }
  }
}

}  // namespace
