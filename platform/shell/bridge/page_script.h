#pragma once
// The script that hands a value to a page-side callback (see protocol.h):
// evaluated in the web view's main frame.

#include <cstdint>
#include <string>

#include "platform/shell/bridge/request.h"

namespace shell::bridge {

// `window.__SHELL_IPC__.callback(<id>, <value>);` — the value as JSON text,
// which is a JavaScript expression as well; invalid UTF-8 is written as
// U+FFFD and the line and paragraph separators are escaped.
std::string callback_script(std::uint32_t callback_id, const Json& value);

}  // namespace shell::bridge
