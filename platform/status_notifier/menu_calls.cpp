/*
 * Answers each dbusmenu call from a menu tree and the layout's revision, keeping nothing between
 * calls. Each call builds a Menu: a flat node table in depth-first order, where a node's index is
 * its dbusmenu id and it stores its subtree size, so child ids can be found by skipping subtrees.
 * The answer functions then read entries and properties through that table. Each answer comes back
 * as a MenuAnswer holding an owned reply or an error text, plus the numbers (id − 1) of clicked
 * entries for the caller to deliver after replying. menu_property answers the interface's fixed
 * properties.
 */
#include "platform/status_notifier/menu_calls.h"

#include <utility>

namespace status_notifier {
namespace {

// One node of the tree, at index = its dbusmenu id: the root (no entry) at
// 0, then the entries in depth-first order. A node's children follow it,
// each one after the whole subtree of the one before.
struct Node {
  // Null only for the root, which has no entry.
  const MenuEntry* entry = nullptr;
  // The size of the node's subtree, the node itself not counted.
  std::size_t descendants = 0;
};

// A pre-order walk: each entry is pushed, then its children, and the subtree size is taken from
// how much the table grew. In the test tree, "File" sits at index 1 and its subtree fills 2..5, so
// the table holds 6 nodes and its descendants are 6 − 1 − 1 = 4.
void index_entries(const std::vector<MenuEntry>& entries, std::vector<Node>& nodes) {
  for (const MenuEntry& entry : entries) {
    // The index is kept rather than a reference, because the recursive push_back calls may
    // reallocate the table.
    const std::size_t at = nodes.size();
    // The table points into `entries`, which must stay unchanged while the Menu lives.
    nodes.push_back({&entry, 0});
    index_entries(entry.children, nodes);  // as deep as the tree, which its owner bounds
    nodes[at].descendants = nodes.size() - at - 1;
  }
}

struct Menu {
  const std::vector<MenuEntry>& entries;
  std::vector<Node> nodes;

  explicit Menu(const std::vector<MenuEntry>& menu) : entries(menu) {
    // The root goes first, so each index equals its dbusmenu id.
    nodes.push_back({nullptr, 0});
    index_entries(entries, nodes);
    nodes[0].descendants = nodes.size() - 1;
  }

  // Ids come from a peer as any 32-bit value. Only 0 up to nodes.size() − 1 are known; in an
  // eight-node tree, 8, −1 and INT_MIN are not. node() needs this check first.
  bool is_known(gint32 id) const { return id >= 0 && static_cast<std::size_t>(id) < nodes.size(); }
  const Node& node(gint32 id) const { return nodes[static_cast<std::size_t>(id)]; }
  const std::vector<MenuEntry>& children_of(gint32 id) const {
    const MenuEntry* entry = node(id).entry;
    // The root has no entry, so its children are the top-level entries.
    return entry ? entry->children : entries;
  }
  // Whether a click on `id` means something: an enabled entry that does
  // something when chosen.
  bool is_clickable(gint32 id) const {
    // The root is excluded before node().entry is dereferenced, since its entry is null.
    if (!is_known(id) || id == 0) return false;
    const MenuEntry& entry = *node(id).entry;
    return entry.enabled && (entry.kind == EntryKind::standard || entry.kind == EntryKind::check);
  }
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

// An empty list asks for every property.
bool wanted(const std::vector<std::string>& names, std::string_view name) {
  if (names.empty()) return true;
  for (const auto& n : names)
    if (n == name) return true;
  return false;
}

GVariant* bytes_value(const std::vector<std::uint8_t>& bytes) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
}

// The shortcut as the convention has it: a list of key combinations, each
// the modifiers then the key. An entry has at most one.
GVariant* shortcut_value(const std::vector<std::string>& keys) {
  GVariantBuilder combination;
  g_variant_builder_init(&combination, G_VARIANT_TYPE("as"));
  for (const std::string& key : keys) g_variant_builder_add(&combination, "s", key.c_str());
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("aas"));
  g_variant_builder_add_value(&list, g_variant_builder_end(&combination));
  return g_variant_builder_end(&list);
}

// One node's properties, limited to `names` unless that is empty.
GVariant* node_properties(const Node& node, const std::vector<std::string>& names) {
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
  // The value is made only when its name is wanted, so no floating GVariant is built and then left
  // unconsumed.
  auto add = [&](const char* name, auto make_value) {
    if (wanted(names, name)) g_variant_builder_add(&props, "{sv}", name, make_value());
  };
  if (!node.entry) {
    add("children-display", [] { return g_variant_new_string("submenu"); });
    return g_variant_builder_end(&props);
  }
  const MenuEntry& entry = *node.entry;
  const bool separator = entry.kind == EntryKind::separator;
  add("type", [&] { return g_variant_new_string(separator ? "separator" : "standard"); });
  if (!separator) add("label", [&] { return g_variant_new_string(escaped_label(entry.label).c_str()); });
  add("enabled", [&] { return g_variant_new_boolean(entry.enabled); });
  // Visible is always true: no entry is hidden.
  add("visible", [] { return g_variant_new_boolean(TRUE); });
  if (entry.kind == EntryKind::check) {
    add("toggle-type", [] { return g_variant_new_string("checkmark"); });
    add("toggle-state", [&] { return g_variant_new_int32(entry.checked ? 1 : 0); });
  }
  if (entry.kind == EntryKind::submenu) add("children-display", [] { return g_variant_new_string("submenu"); });
  if (!entry.icon_png.empty()) add("icon-data", [&] { return bytes_value(entry.icon_png); });
  if (!entry.shortcut.empty()) add("shortcut", [&] { return shortcut_value(entry.shortcut); });
  return g_variant_builder_end(&props);
}

// A node with its children down to `depth` levels. The caller's depth is any
// 32-bit value: every negative one means all levels, and is read so before
// it is counted down (INT_MIN - 1 would overflow). The recursion follows the
// tree, never the caller's number: it ends at the leaves.
GVariant* layout_node(const Menu& menu, gint32 id, gint32 depth, const std::vector<std::string>& names) {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (depth != 0) {
    // Below a negative depth every level stays −1; a positive depth counts down to 0, where
    // children are no longer listed.
    const gint32 child_depth = depth < 0 ? -1 : depth - 1;
    // The first child directly follows its parent. Each later one comes after the whole subtree of
    // the one before: the root's children are 1, then 1 + 1 + 4 = 6, then 7.
    std::size_t child = static_cast<std::size_t>(id) + 1;
    for (std::size_t i = 0; i < menu.children_of(id).size(); ++i) {
      const auto child_id = static_cast<gint32>(child);
      g_variant_builder_add(&children, "v", layout_node(menu, child_id, child_depth, names));
      child += 1 + menu.node(child_id).descendants;
    }
  }
  // The builder's results are floating, so the new tuple takes them over.
  return g_variant_new("(i@a{sv}@av)", id, node_properties(menu.node(id), names), g_variant_builder_end(&children));
}

MenuAnswer reply(GVariant* value) {
  MenuAnswer answer;
  // The answer owns a sunk reference, which ~MenuAnswer drops; null stands for an empty reply.
  answer.reply = value ? g_variant_ref_sink(value) : nullptr;
  return answer;
}

MenuAnswer refusal(std::string message) {
  MenuAnswer answer;
  answer.error = std::move(message);
  return answer;
}

MenuAnswer unknown_id(gint32 id) { return refusal("unknown menu item " + std::to_string(id)); }

// Only a click on an entry that does something means anything here; other
// events (hovered, opened, closed), and clicks on the root, separators,
// submenus and disabled entries, are answered and dropped.
void take_event(const Menu& menu, gint32 id, std::string_view event, MenuAnswer& answer) {
  // Event names are matched case-sensitively, so "Clicked" is dropped. The entry number is id − 1,
  // because the root takes id 0.
  if (event == "clicked" && menu.is_clickable(id)) answer.clicked.push_back(static_cast<std::size_t>(id - 1));
}

}  // namespace

MenuAnswer::MenuAnswer(MenuAnswer&& other) noexcept
    : reply(std::exchange(other.reply, nullptr)), error(std::move(other.error)), clicked(std::move(other.clicked)) {}

MenuAnswer::~MenuAnswer() {
  if (reply) g_variant_unref(reply);
}

MenuAnswer answer_menu_call(const std::vector<MenuEntry>& entries, std::uint32_t revision, std::string_view method,
                            GVariant* parameters) {
  // The table points into `entries`, which the caller keeps alive for the whole call.
  const Menu menu{entries};
  if (method == "GetLayout") {
    gint32 parent = 0, depth = 0;
    GVariant* names = nullptr;
    // With "@as" the names come back as a new reference, dropped once copied.
    g_variant_get(parameters, "(ii@as)", &parent, &depth, &names);
    const auto property_names = strings_of(names);
    g_variant_unref(names);
    // Only the parent is checked: any depth is accepted, and layout_node reads it.
    if (!menu.is_known(parent)) return unknown_id(parent);
    return reply(g_variant_new("(u@(ia{sv}av))", revision, layout_node(menu, parent, depth, property_names)));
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
    // Unknown ids are skipped without an error, and the known ones keep the order asked.
    for (const gint32 id : wanted_ids)
      if (menu.is_known(id))
        g_variant_builder_add(&out, "(i@a{sv})", id, node_properties(menu.node(id), property_names));
    return reply(g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&out)));
  }
  if (method == "GetProperty") {
    gint32 id = 0;
    const char* property = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &property);
    if (!menu.is_known(id)) return unknown_id(id);
    // The properties are built for just this one name and sunk to be owned. The lookup then
    // returns a new reference, or null when this kind of node lacks the property (a label on the
    // root or a separator, for instance).
    GVariant* props = g_variant_ref_sink(node_properties(menu.node(id), {property}));
    GVariant* value = g_variant_lookup_value(props, property, nullptr);
    g_variant_unref(props);
    if (!value) return refusal("menu item " + std::to_string(id) + " has no property " + property);
    // The reply tuple takes its own reference to the value, so ours is dropped after.
    MenuAnswer answer = reply(g_variant_new("(v)", value));
    g_variant_unref(value);
    return answer;
  }
  if (method == "Event") {
    gint32 id = 0;
    const char* event = nullptr;
    // The event data and timestamp are skipped by passing null.
    g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
    if (!menu.is_known(id)) return unknown_id(id);
    MenuAnswer answer = reply(nullptr);
    take_event(menu, id, event, answer);
    return answer;
  }
  // Unlike Event, an unknown id does not fail the call: it is listed in the reply's error array,
  // while clicks on known ids are still collected. For example, 5, 8, 1, 2, 7, −3 gives clicked
  // {4, 1} and errors [8, −3].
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
  // False: the host needs no new layout before showing the menu. The id is not checked.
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
    // The first array, the ids to update, is always empty; the second lists the unknown ids.
    return reply(g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                               g_variant_builder_end(&errors)));
  }
  return refusal("no method " + std::string(method));
}

// The interface's fixed properties; any other name gives null.
GVariant* menu_property(std::string_view name) {
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection") return g_variant_new_string("ltr");
  if (name == "Status") return g_variant_new_string("normal");
  if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  return nullptr;
}

}  // namespace status_notifier
