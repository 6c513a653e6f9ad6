/*
 * Reads the deep-link schemes from the plug-in settings and recognises a command line made of the
 * program path plus one URL whose scheme is listed. The launch record and each forwarded command
 * line pass through the same check against the stored scheme list; a forwarded match replaces the
 * current links and also yields the event payload.
 */
#include "platform/shell/core/deep_link_rules.h"

#include <algorithm>

namespace shell::core {

std::vector<std::string> deep_link_schemes(const AppContext& context) {
  std::vector<std::string> schemes;
  const auto entry = context.config.plugins.find("deep-link");
  if (entry == context.config.plugins.end()) return schemes;
  const nlohmann::json& settings = entry->second;
  if (!settings.is_object()) return schemes;
  const auto desktop = settings.find("desktop");
  if (desktop == settings.end() || !desktop->is_object()) return schemes;
  const auto listed = desktop->find("schemes");
  if (listed == desktop->end() || !listed->is_array()) return schemes;
  for (const auto& scheme : *listed)
    if (scheme.is_string()) schemes.push_back(scheme.get<std::string>());
  return schemes;
}

std::optional<url::Url> lone_scheme_link(std::span<const std::string> arguments,
                                         std::span<const std::string> schemes) {
  // A command line with no URL, or with two or more texts after the program path, never counts as
  // a link.
  if (arguments.size() != 2) return std::nullopt;
  auto parsed = url::parse(arguments[1]);
  if (!parsed) return std::nullopt;
  const std::string_view scheme = url::scheme(*parsed);
  // The scheme must equal a listed name exactly.
  if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end()) return std::nullopt;
  return std::move(*parsed);
}

std::string deep_link_payload(std::span<const url::Url> links) {
  nlohmann::json array = nlohmann::json::array();
  for (const auto& link : links) array.push_back(std::string(url::href(link)));
  // The replace handler writes invalid UTF-8 in an href as replacement characters instead of
  // throwing.
  return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

DeepLinkState deep_link_state_at_launch(const AppContext& context, std::span<const std::string> arguments) {
  DeepLinkState state{.schemes = deep_link_schemes(context), .current = std::nullopt};
  if (auto link = lone_scheme_link(arguments, state.schemes)) state.current = std::vector<url::Url>{std::move(*link)};
  return state;
}

std::optional<std::string> take_forwarded_link(DeepLinkState& state, std::span<const std::string> arguments) {
  auto link = lone_scheme_link(arguments, state.schemes);
  if (!link) return std::nullopt;
  // The payload is built from the link before the link is moved into the state.
  std::string payload = deep_link_payload(std::span(&*link, 1));
  state.current = std::vector<url::Url>{std::move(*link)};
  return payload;
}

}  // namespace shell::core
