// Menu calls from any peer on the session bus: the first byte picks the
// method and the menu (the application's flat one, or a tree with nested
// submenus, a check entry, a separator, an icon, a shortcut and a disabled
// entry), the rest is the call's parameters in the bus's serialised form
// (GDBus has checked the signature; the values are anything). Every click
// reported must name an enabled standard or check entry.

#include <glib.h>

#include <cstddef>
#include <cstdint>

#include "platform/status_notifier/menu_calls.h"

namespace {

namespace sn = status_notifier;

sn::MenuEntry of_kind(sn::EntryKind kind, std::string label, std::vector<sn::MenuEntry> children = {}) {
  sn::MenuEntry entry = sn::text_entry(std::move(label));
  entry.kind = kind;
  entry.children = std::move(children);
  return entry;
}

std::vector<sn::MenuEntry> tree_menu() {
  sn::MenuEntry check = of_kind(sn::EntryKind::check, "Badge");
  check.checked = true;
  sn::MenuEntry icon = sn::text_entry("Open");
  icon.icon_png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  icon.shortcut = {"Control", "Shift", "o"};
  using K = sn::EntryKind;
  return {icon,
          of_kind(K::submenu, "View",
                  {check, of_kind(K::separator, ""),
                   of_kind(K::submenu, "Sort", {sn::text_entry("By_date"), of_kind(K::submenu, "Empty")})}),
          sn::text_entry("Off", false), of_kind(K::separator, "")};
}

// The entries in depth-first order: the number a click reports.
void flatten(const std::vector<sn::MenuEntry>& entries, std::vector<const sn::MenuEntry*>& out) {
  for (const sn::MenuEntry& entry : entries) {
    out.push_back(&entry);
    flatten(entry.children, out);
  }
}

}  // namespace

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
  static const std::vector<sn::MenuEntry> menus[] = {
      {sn::text_entry("Open Sorbenta"), sn::text_entry("Hide_to Tray"), sn::text_entry("Quit", false)},
      tree_menu(),
  };
  if (size == 0) return 0;
  const Method& method = methods[data[0] % std::size(methods)];
  const std::vector<sn::MenuEntry>& menu = menus[(data[0] / std::size(methods)) % std::size(menus)];
  GBytes* bytes = g_bytes_new(data + 1, size - 1);
  GVariant* parameters =
      g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE(method.signature), bytes, FALSE));
  g_bytes_unref(bytes);
  const auto answer = sn::answer_menu_call(menu, 1, method.name, parameters);
  std::vector<const sn::MenuEntry*> entries;
  flatten(menu, entries);
  for (const std::size_t index : answer.clicked) {
    if (index >= entries.size()) __builtin_trap();
    const sn::MenuEntry& clicked = *entries[index];
    if (!clicked.enabled || (clicked.kind != sn::EntryKind::standard && clicked.kind != sn::EntryKind::check))
      __builtin_trap();
  }
  if (answer.reply) g_free(g_variant_print(answer.reply, TRUE));
  g_variant_unref(parameters);
  return 0;
}
