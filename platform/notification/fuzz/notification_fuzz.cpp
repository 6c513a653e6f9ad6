// Any JSON as the arguments of any notification command, with no bus to
// reach: every call is answered exactly once and nothing crashes.

#include <glib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/notification/notification.h"

namespace {

constexpr std::array<std::string_view, 17> commands{
    "is_permission_granted", "request_permission", "permission_state", "check_permissions", "notify",
    "show",                  "batch",              "register_action_types", "register_listener", "get_pending",
    "cancel",                "get_active",         "remove_active",    "create_channel",    "delete_channel",
    "list_channels",         "no_such_command"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A bus address that leads nowhere: commands that need the server fail.
  g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sorbenta-fuzz-bus", TRUE);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view command = commands[data[0] % commands.size()];
  const auto args = notification::Json::parse(data + 1, data + size, nullptr, /*allow_exceptions=*/false);
  if (args.is_discarded()) return 0;

  auto service = notification::make_service(nullptr, "Sorbenta", "sorbenta");
  int answers = 0;
  notification::run_command(*service, command, args, [&](std::expected<notification::Json, std::string>) { ++answers; });
  // A second command reads the records back.
  notification::run_command(*service, "get_pending", notification::Json::object(),
                            [&](std::expected<notification::Json, std::string>) { ++answers; });
  const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (answers < 2 && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
  if (answers != 2) __builtin_trap();
  service.reset();
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  return 0;
}
