#pragma once
// The deep-link facility's rules that do not depend on the desktop: its
// schemes from the context's plug-in settings, the lone scheme link of a
// command line, and the payload of the "deep-link://new-url" event.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/shell/context.h"
#include "platform/url/url.h"

namespace shell::core {

// The names under "deep-link" / "desktop" / "schemes" of the plug-in
// settings, in order; none when the entry is missing or has another shape
// (elements that are not strings are skipped).
std::vector<std::string> deep_link_schemes(const AppContext& context);

// When `arguments` holds exactly the program path and one more text that
// parses as a URL whose scheme is one of `schemes`, that URL.
std::optional<url::Url> lone_scheme_link(std::span<const std::string> arguments,
                                         std::span<const std::string> schemes);

// A JSON array of the URLs' serialisations.
std::string deep_link_payload(std::span<const url::Url> links);

}  // namespace shell::core
