// A hand-over call from any peer on the session bus: its parameters in the
// bus's serialised form (GDBus has checked the signature; the values are
// anything). The check refuses or takes them without fault; what it takes
// reads within the bounds, each argument whole (no NUL cut it short). Small
// bounds, so that inputs of a few KiB pass each of them.

#include <glib.h>

#include <cstddef>
#include <cstdint>

#include "platform/single_instance/launch_call.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GBytes* bytes = g_bytes_new(data, size);
  GVariant* parameters = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE("(aayay)"), bytes, FALSE));
  g_bytes_unref(bytes);
  constexpr single_instance::LaunchBounds bounds{.argument_bytes = 64, .total_bytes = 512, .arguments = 16};
  const bool taken = single_instance::check_launch_parameters(parameters, bounds).has_value();
  const auto command_line = single_instance::read_launch_parameters(parameters);
  std::size_t total = command_line.working_directory.size();
  for (std::size_t i = 0; i < command_line.arguments.size(); ++i) {
    const auto& argument = command_line.arguments[i];
    total += argument.size();
    if (i > 0 && !g_utf8_validate(argument.data(), static_cast<gssize>(argument.size()), nullptr)) __builtin_trap();
    if (taken && argument.size() > bounds.argument_bytes) __builtin_trap();
  }
  if (taken) {
    if (command_line.arguments.size() > bounds.arguments) __builtin_trap();
    if (total > bounds.total_bytes) __builtin_trap();
    // Taken means whole: every argument read back at its full length, less
    // a terminating NUL.
    GVariant* list = g_variant_get_child_value(parameters, 0);
    if (g_variant_n_children(list) == command_line.arguments.size()) {
      for (std::size_t i = 0; i < command_line.arguments.size(); ++i) {
        GVariant* item = g_variant_get_child_value(list, i);
        gsize length = 0;
        const auto* raw = static_cast<const char*>(g_variant_get_fixed_array(item, &length, 1));
        if (length > 0 && raw[length - 1] == '\0') --length;
        if (command_line.arguments[i].size() != length) __builtin_trap();
        g_variant_unref(item);
      }
    }
    g_variant_unref(list);
  }
  g_variant_unref(parameters);
  return 0;
}
