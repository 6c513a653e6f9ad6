#pragma once
// The page-side bridge scripts (field 8 of the context): static texts built
// from the .js files of this folder, which the shell adds, in this order, to
// the start-up scripts of every web view. The core script defines the page
// API `window.__SHELL__`; the four after it each add one plug-in member to it.
// COMMANDS.md lists the commands they call.

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/shell/types/context.h"

namespace context {

inline constexpr std::size_t bridge_script_count = 5;

// core.js, autostart.js, deep_link.js, notification.js, opener.js: UTF-8,
// each ending in a newline.
extern const std::array<std::string_view, bridge_script_count> bridge_script_texts;

// The list the context carries: the same static texts, referenced.
shell::BridgeScriptList bridge_scripts();

}  // namespace context
