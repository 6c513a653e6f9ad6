#pragma once
// The permission manifests of the page bridge's plug-ins as constant data:
// each manifest's commands and its default group.

#include <span>
#include <string_view>

namespace context {

struct ManifestData {
  std::string_view name;
  // The commands, each with an "allow-" and a "deny-" rule.
  std::span<const std::string_view> commands;
  // The default group in stored order. A member holding ":" is a reference
  // to another manifest's group and one beginning with "allow-" is a rule
  // identifier, each kept as written; any other member is a command name
  // and stands for the command's "allow-" rule.
  std::span<const std::string_view> default_members;
};

// The opener's rule that carries the URL forms the opener may open and no
// command, and the four forms in order.
inline constexpr std::string_view default_urls_rule = "allow-default-urls";
extern const std::span<const std::string_view> default_url_forms;

// The fourteen manifests, in byte order of their names.
extern const std::span<const ManifestData> manifest_data;

}  // namespace context
