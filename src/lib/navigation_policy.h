#pragma once
// The navigation policy: the main window stays on the service's hosts and on
// local content.

#include <array>
#include <string_view>

#include "platform/shell/types/shell_types.h"
#include "platform/url/url.h"

namespace sorbenta {

// Schemes allowed whatever the rest of the URL holds; the last is the scheme
// of the application's own pages.
inline constexpr std::array<std::string_view, 5> local_schemes{"about", "blob", "data", "file", shell::own_page_scheme};
// is_navigation_allowed looks for the own page scheme among the schemes of
// three bytes.
static_assert(shell::own_page_scheme.size() == 3);

// True allows: a local scheme, or http, https, ws or wss to exactly one of
// the service's three hosts. Allocates nothing and keeps no state.
bool is_navigation_allowed(const url::Url& target);

// The main window's navigation filter: the policy's answer.
bool filter_navigation(const url::Url& target);

}  // namespace sorbenta
