/*
 * Turns the callback-style run_command into a blocking call for tests: run spins the default main
 * context until the answer callback has stored a result, and gives "no answer" when spin_until
 * gives up first.
 */
#pragma once
// Running commands to their answer on the default main context.

#include <gio/gio.h>

#include <optional>
#include <string>

#include "platform/notification/notification.h"
#include "platform/test_bus/private_bus.h"

namespace notification::testing_support {

using test_bus::first_line;
using test_bus::spawn_tied;
using test_bus::spin_until;

inline std::expected<Json, std::string> run(Service& service, std::string_view command, const Json& args) {
  std::optional<std::expected<Json, std::string>> answer;
  run_command(service, command, args, [&](std::expected<Json, std::string> result) { answer = std::move(result); });
  if (!spin_until([&] { return answer.has_value(); })) return std::unexpected(std::string("no answer"));
  return *answer;
}

}  // namespace notification::testing_support
