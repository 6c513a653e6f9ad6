// Menu calls from any peer on the session bus: the first byte picks the
// method, the rest is its parameters in the bus's serialised form (GDBus has
// checked the signature; the values are anything).

#include <glib.h>

#include <cstddef>
#include <cstdint>

#include "platform/status_notifier/menu_calls.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  struct Method {
    const char* name;
    const char* signature;
  };
  static const Method methods[] = {
      {"GetLayout", "(iias)"}, {"GetGroupProperties", "(aias)"}, {"GetProperty", "(is)"},
      {"Event", "(isvu)"},     {"EventGroup", "(a(isvu))"},      {"AboutToShow", "(i)"},
      {"AboutToShowGroup", "(ai)"}, {"Unknown", "()"},
  };
  static const std::vector<status_notifier::MenuEntry> menu = {
      status_notifier::text_entry("Open Sorbenta"), status_notifier::text_entry("Hide_to Tray"),
      status_notifier::text_entry("Quit", false)};
  if (size == 0) return 0;
  const Method& method = methods[data[0] % std::size(methods)];
  GBytes* bytes = g_bytes_new(data + 1, size - 1);
  GVariant* parameters =
      g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE(method.signature), bytes, FALSE));
  g_bytes_unref(bytes);
  const auto answer = status_notifier::answer_menu_call(menu, method.name, parameters);
  for (const std::size_t index : answer.clicked)
    if (index >= menu.size()) __builtin_trap();
  if (answer.reply) g_free(g_variant_print(answer.reply, TRUE));
  g_variant_unref(parameters);
  return 0;
}
