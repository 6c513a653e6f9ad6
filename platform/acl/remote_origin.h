#pragma once
// Compiling the URL pattern of a remote origin from its constructor string.

#include <expected>
#include <string_view>

#include "platform/acl/table.h"
#include "platform/urlpattern/error.h"

namespace acl {

// Parses `source` as a URL Pattern constructor string (a hostname without a
// port gets the empty port, that is the scheme's default one); an absent or
// empty search or hash, and a pathname that is absent, empty or "/", match
// anything; then compiles with the standard's default options. So
// "https://host/*" matches https URLs on exactly that host and the default
// port, whatever their path, query and fragment.
std::expected<RemoteOriginPattern, urlpattern::Error> compile_remote_origin(std::string_view source);

}  // namespace acl
