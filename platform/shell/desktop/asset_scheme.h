#pragma once
// The program's own pages in the web views: a URI scheme whose requests the
// shell's server answers (app://localhost/<path>).

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shell/port/port.h"

namespace shell::desktop {

using OwnPageServer = std::function<std::optional<OwnPageReply>(std::string_view path)>;

// Registers `scheme` with `web_context` (once per web context); each request
// goes to the server that `server` holds at the time.
void register_asset_scheme(WebKitWebContext* web_context, const std::string& scheme,
                           std::shared_ptr<OwnPageServer> server);

}  // namespace shell::desktop
