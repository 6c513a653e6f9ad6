/*
 * Turns the constant manifest tables into ACL permission manifests and the granted-plugin list
 * into a permission table, then joins both into the shared authority. Each manifest gets a
 * "default" group and an allow and a deny rule per command; a manifest whose group names
 * default_urls_rule also gets a URL-scope rule. The table maps each "plugin:<plugin>|<command>"
 * key to grants for the local origin and for each remote origin pattern, all limited to one
 * window-label glob. A failure to compile a glob or an origin pattern panics the thread through
 * must_succeed.
 */
#include "context/permissions/permissions.h"

#include <source_location>
#include <utility>

#include "context/must.h"
#include "context/permissions/manifest_data.h"
#include "platform/acl/remote_origin.h"
#include "platform/glob/glob.h"
#include "context/service_hosts.h"

namespace context {
namespace {

// "allow-" or "deny-" and the command with every "_" written "-".
std::string rule_identifier(std::string_view kind, std::string_view command) {
  std::string identifier(kind);
  // For "allow-" and "is_enabled" this gives "allow-is-enabled".
  for (const char c : command) identifier += c == '_' ? '-' : c;
  return identifier;
}

std::string group_member(std::string_view member) {
  // "core:path:default" and "allow-default-urls" pass unchanged; "get_current" becomes
  // "allow-get-current".
  if (member.find(':') != std::string_view::npos || member.starts_with("allow-")) return std::string(member);
  return rule_identifier("allow-", member);
}

std::vector<nlohmann::json> url_scope_objects() {
  std::vector<nlohmann::json> objects;
  objects.reserve(default_url_forms.size());
  for (const std::string_view form : default_url_forms) {
    nlohmann::json object = nlohmann::json::object();
    object["url"] = std::string(form);
    objects.push_back(std::move(object));
  }
  return objects;
}

acl::PermissionManifest build_manifest(const ManifestData& data) {
  acl::PermissionManifest manifest;
  acl::PermissionGroup group{"default", "", {}};
  group.members.reserve(data.default_members.size());
  // Members are converted in stored order, so the group keeps the order of the default array.
  for (const std::string_view member : data.default_members) group.members.push_back(group_member(member));
  manifest.default_group = std::move(group);
  for (const std::string_view command : data.commands) {
    acl::PermissionRule allow;
    allow.identifier = rule_identifier("allow-", command);
    allow.allowed_commands = {std::string(command)};
    acl::PermissionRule deny;
    deny.identifier = rule_identifier("deny-", command);
    deny.denied_commands = {std::string(command)};
    // The keys are copied first because each rule is moved into the map in the same call, and the
    // order in which the two arguments are evaluated is unspecified.
    std::string allow_key = allow.identifier;
    std::string deny_key = deny.identifier;
    manifest.rules.emplace(std::move(allow_key), std::move(allow));
    manifest.rules.emplace(std::move(deny_key), std::move(deny));
  }
  for (const std::string_view member : data.default_members) {
    // Only a manifest whose default group names the URL rule gets it; in the shown data that is
    // the opener. The rule carries scope objects and no command.
    if (member != default_urls_rule) continue;
    acl::PermissionRule urls;
    urls.identifier = std::string(default_urls_rule);
    urls.scope_allow = url_scope_objects();
    manifest.rules.emplace(std::string(default_urls_rule), std::move(urls));
  }
  return manifest;
}

std::expected<acl::CommandGrant, std::string> make_grant(acl::CallerOrigin origin, std::string_view window_label) {
  auto window_glob = glob::compile(window_label);
  if (!window_glob) return std::unexpected("window label glob \"" + std::string(window_label) + "\": " + window_glob.error().message);
  acl::CommandGrant grant;
  grant.origin = std::move(origin);
  grant.window_labels.reserve(1);
  grant.window_labels.push_back(std::move(*window_glob));
  return grant;
}

// The grants of one key in stored order: local, then each remote origin,
// `times` over. A remote grant compiles its pattern before its glob.
std::expected<std::vector<acl::CommandGrant>, std::string> make_grant_list(
    int times, std::string_view window_label, std::span<const std::string> remote_pattern_texts) {
  std::vector<acl::CommandGrant> grants;
  // With times 2 and three remote patterns this reserves 2 × 4 = 8 grants: local, then the three
  // remotes, twice.
  grants.reserve(static_cast<std::size_t>(times) * (1 + remote_pattern_texts.size()));
  for (int round = 0; round < times; ++round) {
    auto local = make_grant(acl::LocalOrigin{}, window_label);
    if (!local) return std::unexpected(std::move(local.error()));
    grants.push_back(std::move(*local));
    for (const std::string& text : remote_pattern_texts) {
      // Patterns are compiled again in every round, so each grant receives its own compiled
      // pattern.
      auto pattern = acl::compile_remote_origin(text);
      if (!pattern) return std::unexpected("remote origin pattern \"" + text + "\": " + pattern.error().message);
      auto remote = make_grant(std::move(*pattern), window_label);
      if (!remote) return std::unexpected(std::move(remote.error()));
      grants.push_back(std::move(*remote));
    }
  }
  return grants;
}

template <class T>
T must_succeed(std::string_view step, std::expected<T, std::string> result,
               std::source_location where = std::source_location::current()) {
  // The default argument is evaluated at the caller, so the panic names the builder's call site,
  // not this template.
  if (!result) panic_on_failure(step, result.error(), where);
  return std::move(*result);
}

}  // namespace

acl::PermissionManifestMap build_permission_manifests() {
  acl::PermissionManifestMap manifests;
  for (const ManifestData& data : manifest_data) {
    manifests.emplace(std::string(data.name), build_manifest(data));
  }
  return manifests;
}

std::array<std::string, 3> remote_origin_pattern_texts() {
  auto text = [](std::string_view host) { return "https://" + std::string(host) + "/*"; };
  return {text(service_hosts.web_host), text(service_hosts.bare_domain), text(service_hosts.api_host)};
}

std::expected<acl::PermissionTable, std::string> try_build_permission_table(
    std::span<const GrantedPlugin> plugins, std::string_view window_label,
    std::span<const std::string> remote_pattern_texts) {
  acl::PermissionTable table;
  for (const GrantedPlugin& plugin : plugins) {
    for (const std::string_view command : plugin.commands) {
      std::string key;
      // Seven is the length of "plugin:" and one is the "|", so building "plugin:opener|open_url"
      // needs no reallocation.
      key.reserve(7 + plugin.plugin.size() + 1 + command.size());
      key += "plugin:";
      key += plugin.plugin;
      key += '|';
      key += command;
      auto grants = make_grant_list(plugin.times_granted, window_label, remote_pattern_texts);
      if (!grants) return std::unexpected(std::move(grants.error()));
      // Because of insert_or_assign, a command listed twice replaces its earlier grant list with
      // the later one.
      table.allowed_commands.insert_or_assign(std::move(key), std::move(*grants));
    }
  }
  // opener_plugin's global scope gets the same four URL objects as the default-urls rule, with an
  // empty second list.
  table.global_scopes.insert_or_assign(std::string(opener_plugin), acl::ScopeLists{url_scope_objects(), {}});
  table.check_app_commands = false;
  return table;
}

acl::PermissionTable build_permission_table() {
  // texts is kept in a named local because the span passed on refers to it for the whole build.
  const auto texts = remote_origin_pattern_texts();
  return must_succeed("permission table", try_build_permission_table(granted_plugins, granted_window_label, texts));
}

std::shared_ptr<const acl::Authority> build_permission_authority() {
  acl::PermissionManifestMap manifests = build_permission_manifests();
  acl::PermissionTable table = build_permission_table();
  return std::make_shared<const acl::Authority>(acl::make_authority(std::move(manifests), std::move(table)));
}

}  // namespace context
