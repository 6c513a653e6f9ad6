#pragma once
// The resolved grant of the page bridge as constant data: the commands that
// the default groups of core, autostart, deep-link, notification and opener
// allow, by plug-in, and how many times each plug-in's group is granted.

#include <span>
#include <string_view>

namespace context {

struct GrantedPlugin {
  std::string_view plugin;  // the manifest name without a leading "core:"
  // Each time the plug-in's group is granted, every command key receives
  // the four grants (local, then the three service hosts).
  int times_granted;
  std::span<const std::string_view> commands;
};

// By plug-in name, commands in byte order.
extern const std::span<const GrantedPlugin> granted_plugins;

// The window the grants cover, and the plug-in whose global scope holds
// the URL forms of the opener's default rule.
inline constexpr std::string_view granted_window_label = "main";
inline constexpr std::string_view opener_plugin = "opener";

}  // namespace context
