#include "platform/status_notifier/menu_calls.h"

#include <utility>

namespace status_notifier {
namespace {

// The layout never changes, so it keeps its first revision.
constexpr guint32 layout_revision = 1;

struct Menu {
  const std::vector<MenuEntry>& entries;

  bool is_entry(gint32 id) const { return id >= 1 && static_cast<std::size_t>(id) <= entries.size(); }
  bool is_known(gint32 id) const { return id == 0 || is_entry(id); }
};

// The convention marks an access key with "_"; a literal one is doubled.
std::string escaped_label(std::string_view label) {
  std::string out;
  for (const char c : label) {
    out += c;
    if (c == '_') out += '_';
  }
  return out;
}

std::vector<std::string> strings_of(GVariant* array) {
  std::vector<std::string> out;
  GVariantIter iter;
  const char* text = nullptr;
  g_variant_iter_init(&iter, array);
  while (g_variant_iter_next(&iter, "&s", &text)) out.emplace_back(text);
  return out;
}

std::vector<gint32> ids_of(GVariant* array) {
  std::vector<gint32> out;
  GVariantIter iter;
  gint32 id = 0;
  g_variant_iter_init(&iter, array);
  while (g_variant_iter_next(&iter, "i", &id)) out.push_back(id);
  return out;
}

bool wanted(const std::vector<std::string>& names, std::string_view name) {
  if (names.empty()) return true;
  for (const auto& n : names)
    if (n == name) return true;
  return false;
}

// One node's properties, limited to `names` unless that is empty.
GVariant* node_properties(const Menu& menu, gint32 id, const std::vector<std::string>& names) {
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
  auto add = [&](const char* name, GVariant* value) {
    if (wanted(names, name))
      g_variant_builder_add(&props, "{sv}", name, value);
    else
      g_variant_unref(g_variant_ref_sink(value));
  };
  if (id == 0) {
    add("children-display", g_variant_new_string("submenu"));
  } else {
    const MenuEntry& entry = menu.entries[static_cast<std::size_t>(id - 1)];
    add("type", g_variant_new_string("standard"));
    add("label", g_variant_new_string(escaped_label(entry.label).c_str()));
    add("enabled", g_variant_new_boolean(entry.enabled));
    add("visible", g_variant_new_boolean(TRUE));
  }
  return g_variant_builder_end(&props);
}

// A node with its children down to `depth` levels. The caller's depth is any
// 32-bit value: every negative one means all levels, and is read so before
// it is counted down (INT_MIN - 1 would overflow).
GVariant* layout_node(const Menu& menu, gint32 id, gint32 depth, const std::vector<std::string>& names) {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (id == 0 && depth != 0) {
    const gint32 child_depth = depth < 0 ? -1 : depth - 1;
    for (std::size_t i = 1; i <= menu.entries.size(); ++i)
      g_variant_builder_add(&children, "v", layout_node(menu, static_cast<gint32>(i), child_depth, names));
  }
  return g_variant_new("(i@a{sv}@av)", id, node_properties(menu, id, names), g_variant_builder_end(&children));
}

MenuAnswer reply(GVariant* value) {
  MenuAnswer answer;
  answer.reply = value ? g_variant_ref_sink(value) : nullptr;
  return answer;
}

MenuAnswer refusal(std::string message) {
  MenuAnswer answer;
  answer.error = std::move(message);
  return answer;
}

MenuAnswer unknown_id(gint32 id) { return refusal("unknown menu item " + std::to_string(id)); }

// Only a click on an entry means something here; other events (hovered,
// opened, closed) and events of the root are answered and dropped.
void take_event(const Menu& menu, gint32 id, std::string_view event, MenuAnswer& answer) {
  if (event == "clicked" && menu.is_entry(id)) answer.clicked.push_back(static_cast<std::size_t>(id - 1));
}

}  // namespace

MenuAnswer::MenuAnswer(MenuAnswer&& other) noexcept
    : reply(std::exchange(other.reply, nullptr)), error(std::move(other.error)), clicked(std::move(other.clicked)) {}

MenuAnswer::~MenuAnswer() {
  if (reply) g_variant_unref(reply);
}

MenuAnswer answer_menu_call(const std::vector<MenuEntry>& entries, std::string_view method, GVariant* parameters) {
  const Menu menu{entries};
  if (method == "GetLayout") {
    gint32 parent = 0, depth = 0;
    GVariant* names = nullptr;
    g_variant_get(parameters, "(ii@as)", &parent, &depth, &names);
    const auto property_names = strings_of(names);
    g_variant_unref(names);
    if (!menu.is_known(parent)) return unknown_id(parent);
    return reply(g_variant_new("(u@(ia{sv}av))", layout_revision, layout_node(menu, parent, depth, property_names)));
  }
  if (method == "GetGroupProperties") {
    GVariant* ids = nullptr;
    GVariant* names = nullptr;
    g_variant_get(parameters, "(@ai@as)", &ids, &names);
    const auto wanted_ids = ids_of(ids);
    const auto property_names = strings_of(names);
    g_variant_unref(ids);
    g_variant_unref(names);
    GVariantBuilder out;
    g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
    for (const gint32 id : wanted_ids)
      if (menu.is_known(id)) g_variant_builder_add(&out, "(i@a{sv})", id, node_properties(menu, id, property_names));
    return reply(g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&out)));
  }
  if (method == "GetProperty") {
    gint32 id = 0;
    const char* property = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &property);
    if (!menu.is_known(id)) return unknown_id(id);
    GVariant* props = g_variant_ref_sink(node_properties(menu, id, {property}));
    GVariant* value = g_variant_lookup_value(props, property, nullptr);
    g_variant_unref(props);
    if (!value) return refusal("menu item " + std::to_string(id) + " has no property " + property);
    MenuAnswer answer = reply(g_variant_new("(v)", value));
    g_variant_unref(value);
    return answer;
  }
  if (method == "Event") {
    gint32 id = 0;
    const char* event = nullptr;
    g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
    if (!menu.is_known(id)) return unknown_id(id);
    MenuAnswer answer = reply(nullptr);
    take_event(menu, id, event, answer);
    return answer;
  }
  if (method == "EventGroup") {
    MenuAnswer answer;
    GVariantIter* events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &events);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gint32 id = 0;
    const char* event = nullptr;
    while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr)) {
      if (menu.is_known(id))
        take_event(menu, id, event, answer);
      else
        g_variant_builder_add(&errors, "i", id);
    }
    g_variant_iter_free(events);
    answer.reply = g_variant_ref_sink(g_variant_new("(@ai)", g_variant_builder_end(&errors)));
    return answer;
  }
  if (method == "AboutToShow") return reply(g_variant_new("(b)", FALSE));
  if (method == "AboutToShowGroup") {
    GVariant* ids = nullptr;
    g_variant_get(parameters, "(@ai)", &ids);
    const auto shown_ids = ids_of(ids);
    g_variant_unref(ids);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    for (const gint32 id : shown_ids)
      if (!menu.is_known(id)) g_variant_builder_add(&errors, "i", id);
    return reply(g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                               g_variant_builder_end(&errors)));
  }
  return refusal("no method " + std::string(method));
}

GVariant* menu_property(std::string_view name) {
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection") return g_variant_new_string("ltr");
  if (name == "Status") return g_variant_new_string("normal");
  if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  return nullptr;
}

}  // namespace status_notifier
