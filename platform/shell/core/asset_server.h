#pragma once
// The asset server of the application's own pages (shell::own_page_scheme):
// turns a requested path into a key of the context's asset map, with
// fallbacks, and answers with the decoded bytes, their content type and, for
// pages, the content-security policy with the map's hashes added (only when
// one is configured).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/types/context.h"

namespace shell::core {

struct AssetResponse {
  std::string key;  // the map key that was served
  std::vector<std::uint8_t> body;
  std::string_view content_type;
  std::optional<std::string> content_security_policy;
};

// The map key for a request path: one trailing "/" removed, percent-decoded,
// one leading "/" removed, empty meaning "index.html", then "/" followed by
// the path's components joined with "/" (empty and "." components dropped).
// None when a component is "..": such a request is refused, so no spelling
// of a path (encoded separators included) can step outside the map's keys.
std::optional<std::string> asset_key(std::string_view request_path);

std::string_view content_type_for(std::string_view key);

// `policy` with each hash added to its directive ("script-src" for script
// hashes, "style-src" for style hashes); a directive that is missing is
// added at the end.
std::string add_csp_hashes(std::string_view policy, const std::vector<CspHash>& hashes);

// Serves `request_path` from `assets`: the key, then the key with ".html"
// appended, the key with "/index.html" appended, then "/index.html"; none
// when nothing is found (not found). `policy` is the configured
// content-security policy, if any.
std::optional<AssetResponse> serve_asset(const AssetMapHandle& assets, const std::optional<std::string>& policy,
                                         std::string_view request_path);

}  // namespace shell::core
