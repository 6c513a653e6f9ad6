#pragma once
// Where deep links come from: command lines, the "deep-link://new-url"
// event and second launches.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/shell/types/shell_types.h"

namespace sorbenta {

// The next deep-link argument from `position` on (trimmed, owned), or none;
// `position` moves past every argument looked at.
std::optional<std::string> next_deep_link_argument(std::span<const std::string> arguments, std::size_t& position);

// Every deep-link argument, in order.
std::vector<std::string> collect_deep_link_arguments(std::span<const std::string> arguments);

// The listener of "deep-link://new-url": a JSON array of URL strings, each
// followed in order; any other payload is ignored whole.
void on_deep_link_event(const shell::AppHandle& app, const shell::Event& event);

// A second launch handed over its arguments and working directory.
void on_second_instance(const shell::AppHandle& app, std::vector<std::string> arguments,
                        std::string working_directory);

}  // namespace sorbenta
