#pragma once
// The deep-link facility's rules: its schemes from the context's plug-in
// settings, the lone scheme link of a command line, the payload of the
// "deep-link://new-url" event, and the facility's record built from them.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/shell/types/context.h"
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

// The deep-link facility's record: the configured schemes and the current
// deep links.
struct DeepLinkState {
  std::vector<std::string> schemes;
  std::optional<std::vector<url::Url>> current;
};

// The record at launch: the context's schemes, and the lone scheme link of
// the launch's `arguments` as the current deep link when there is one.
DeepLinkState deep_link_state_at_launch(const AppContext& context, std::span<const std::string> arguments);

// Takes a forwarded command line: when it is a lone scheme link, that link
// becomes the only current deep link and the payload of the event to emit is
// returned; any other command line changes nothing.
std::optional<std::string> take_forwarded_link(DeepLinkState& state, std::span<const std::string> arguments);

}  // namespace shell::core
