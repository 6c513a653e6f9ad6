#pragma once
// The program's own pages in the web views: the "app" URI scheme, served by
// the asset server from the context's embedded asset map, as
// app://localhost/<path>.

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "platform/shell/context.h"

namespace shell::desktop {

// Registers the scheme with `web_context` (once per web context). `policy` is
// the configured content-security policy, if any; pages get it with the
// map's hashes added.
void register_asset_scheme(WebKitWebContext* web_context, AssetMapHandle assets,
                           std::optional<std::string> policy);

}  // namespace shell::desktop
