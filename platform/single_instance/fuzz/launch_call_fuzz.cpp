// A hand-over call from any peer on the session bus: its parameters in the
// bus's serialised form (GDBus has checked the signature; the values are
// anything).

#include <glib.h>

#include <cstddef>
#include <cstdint>

#include "platform/single_instance/launch_call.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GBytes* bytes = g_bytes_new(data, size);
  GVariant* parameters = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE("(aayay)"), bytes, FALSE));
  g_bytes_unref(bytes);
  const auto command_line = single_instance::read_launch_parameters(parameters);
  for (std::size_t i = 1; i < command_line.arguments.size(); ++i) {
    const auto& argument = command_line.arguments[i];
    if (!g_utf8_validate(argument.data(), static_cast<gssize>(argument.size()), nullptr)) __builtin_trap();
  }
  g_variant_unref(parameters);
  return 0;
}
