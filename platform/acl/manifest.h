#pragma once
// Permission manifests: for each plug-in of the page bridge, the rules that
// allow or deny its commands and the groups that bundle rules.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/acl/text_map.h"

namespace acl {

struct PermissionRule {
  std::string identifier;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::vector<nlohmann::json>> scope_allow;
  std::optional<std::vector<nlohmann::json>> scope_deny;
  // Members the manifests of this application always leave absent.
  std::optional<std::vector<std::uint8_t>> first_byte_list;
  std::optional<std::vector<std::uint8_t>> second_byte_list;
  std::optional<std::uint64_t> positive_number;
};

// A member is a rule identifier of the same manifest ("allow-enable") or a
// reference to a group of another manifest: "<manifest>:<group>", where the
// group identifier is the part after the last ":" ("core:path:default").
struct PermissionGroup {
  std::string identifier;
  std::string text;
  std::vector<std::string> members;
};

struct PermissionManifest {
  std::optional<PermissionGroup> default_group;
  TextMap<PermissionRule> rules;
  TextMap<PermissionGroup> groups;
  std::optional<nlohmann::json> extra;  // absent in every manifest of this application
};

using PermissionManifestMap = TextMap<PermissionManifest>;

}  // namespace acl
