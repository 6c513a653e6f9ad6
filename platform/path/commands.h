#pragma once
// The path plug-in's eight page commands, with their arguments as the page
// sends them (a JSON object):
//   resolve_directory {directory: 1..23, path?: string|null} -> string
//   resolve {paths: [string]} -> string
//   join {paths: [string]} -> string
//   normalize {path: string} -> string
//   dirname {path: string} -> string
//   extname {path: string} -> string (the extension, without its dot)
//   basename {path: string, ext?: string|null} -> string
//   is_absolute {path: string} -> boolean
// Missing or mistyped arguments, an unknown command and a result that is not
// UTF-8 (a folder name from the environment) are errors with a message.

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/path/base_directory.h"

namespace path {

using Json = nlohmann::json;

// `command` is the name without the "plugin:path|" prefix.
std::expected<Json, std::string> run_command(const Environment& environment,
                                             std::string_view command, const Json& args);

}  // namespace path
