// The menu's answers to the dbusmenu calls over a small tree: the layout at
// every parent and depth a peer may send (every 32-bit value, the negative
// ones down to INT_MIN meaning all levels: run under UBSan, an overflow while
// counting a depth down ends the test), the properties of each kind of entry,
// and which clicks are reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/status_notifier/menu_calls.h"

namespace {

namespace sn = status_notifier;

// ids: 0 root
//        1 "File" submenu
//          2 "Auto_save" check, checked
//          3 separator
//          4 "More" submenu
//            5 "Deep"
//        6 "Open" icon, Ctrl+O
//        7 "Off" disabled
std::vector<sn::MenuEntry> tree() {
  // The label holds an underscore so the test can check its escaping.
  sn::MenuEntry check = sn::text_entry("Auto_save");
  check.kind = sn::EntryKind::check;
  check.checked = true;
  sn::MenuEntry separator;
  separator.kind = sn::EntryKind::separator;
  sn::MenuEntry more = sn::text_entry("More");
  more.kind = sn::EntryKind::submenu;
  more.children = {sn::text_entry("Deep")};
  sn::MenuEntry file = sn::text_entry("File");
  file.kind = sn::EntryKind::submenu;
  file.children = {check, separator, more};
  sn::MenuEntry open = sn::text_entry("Open");
  // Four bytes passed through as they are; nothing here reads them as an image.
  open.icon_png = {0x89, 'P', 'N', 'G'};
  open.shortcut = {"Control", "o"};
  return {file, open, sn::text_entry("Off", false)};
}

// Sinks a floating value, so the test owns it and must drop it.
GVariant* owned(GVariant* value) { return g_variant_ref_sink(value); }

// The parameters are sunk before the call and dropped after, so answer_menu_call only reads them.
// Revision 7 is the default so GetLayout's revision can be checked.
sn::MenuAnswer ask(const char* method, GVariant* parameters, std::uint32_t revision = 7) {
  GVariant* held = owned(parameters);
  auto answer = sn::answer_menu_call(tree(), revision, method, held);
  g_variant_unref(held);
  return answer;
}

// An empty name list asks for every property.
GVariant* no_names() { return g_variant_new_strv(nullptr, 0); }

// A layout node as "id[child,child[...]]", with the property names of each
// node gathered into `names`.
std::string shape(GVariant* node, std::vector<std::string>* names = nullptr) {
  gint32 id = 0;
  GVariant* props = nullptr;
  GVariant* children = nullptr;
  // With "@" both parts are new references, dropped at the end.
  g_variant_get(node, "(i@a{sv}@av)", &id, &props, &children);
  if (names) {
    GVariantIter iter;
    const char* name = nullptr;
    g_variant_iter_init(&iter, props);
    while (g_variant_iter_next(&iter, "{&sv}", &name, nullptr)) names->emplace_back(name);
  }
  std::string out = std::to_string(id);
  const gsize count = g_variant_n_children(children);
  if (count > 0) out += "[";
  for (gsize i = 0; i < count; ++i) {
    // Each child is boxed in a variant and has to be unboxed before it is printed.
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    out += (i ? "," : "") + shape(child, names);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  if (count > 0) out += "]";
  g_variant_unref(props);
  g_variant_unref(children);
  return out;
}

TEST(MenuCalls, GetLayoutAnswersTheSubtreeOfAnyNodeToTheDepthAsked) {
  struct Case {
    gint32 parent;
    gint32 depth;
    const char* shape;  // nullptr: an error
  };
  // Every negative depth means all levels, INT_MIN included, which must not overflow when counted
  // down. INT_MAX goes past the tree's depth, and depth 0 gives the parent alone. Ids 8 and
  // beyond, like the negative ones, are unknown.
  const Case cases[] = {
      {0, -1, "0[1[2,3,4[5]],6,7]"},
      {0, INT_MIN, "0[1[2,3,4[5]],6,7]"},
      {0, INT_MIN + 1, "0[1[2,3,4[5]],6,7]"},
      {0, INT_MAX, "0[1[2,3,4[5]],6,7]"},
      {0, 0, "0"},
      {0, 1, "0[1,6,7]"},
      {0, 2, "0[1[2,3,4],6,7]"},
      {1, -1, "1[2,3,4[5]]"},
      {1, 1, "1[2,3,4]"},
      {4, INT_MIN, "4[5]"},
      {5, -1, "5"},
      {7, INT_MAX, "7"},
      {8, -1, nullptr},
      {-1, -1, nullptr},
      {INT_MIN, 0, nullptr},
      {INT_MAX, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("parent " + std::to_string(c.parent) + ", depth " + std::to_string(c.depth));
    const auto answer = ask("GetLayout", g_variant_new("(ii@as)", c.parent, c.depth, no_names()));
    if (!c.shape) {
      EXPECT_TRUE(answer.error);
      EXPECT_EQ(answer.reply, nullptr);
      continue;
    }
    ASSERT_FALSE(answer.error) << *answer.error;
    guint32 revision = 0;
    GVariant* layout = nullptr;
    // The layout comes back as a new reference, dropped after printing.
    g_variant_get(answer.reply, "(u@(ia{sv}av))", &revision, &layout);
    EXPECT_EQ(revision, 7u);
    EXPECT_EQ(shape(layout), c.shape);
    g_variant_unref(layout);
  }
}

TEST(MenuCalls, GetLayoutKeepsOnlyThePropertiesAsked) {
  // Null-terminated, because g_variant_new_strv is given −1 as the length.
  const char* wanted[] = {"label", "toggle-state", nullptr};
  const auto answer = ask("GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(wanted, -1)));
  ASSERT_FALSE(answer.error);
  // Child 1 of the reply is the layout; child 0 is the revision.
  GVariant* layout = g_variant_get_child_value(answer.reply, 1);
  std::vector<std::string> names;
  EXPECT_EQ(shape(layout, &names), "0[1[2,3,4[5]],6,7]");
  g_variant_unref(layout);
  // No label for the root and the separator; one toggle state, the check entry's.
  std::sort(names.begin(), names.end());
  // Six labels, for ids 1, 2, 4, 5, 6 and 7. The root and separator 3 have none, and only check
  // entry 2 has a toggle state.
  EXPECT_EQ(names, (std::vector<std::string>{"label", "label", "label", "label", "label", "label", "toggle-state"}));
}

// Each property as GetProperty answers it, printed; nullptr: the entry has
// none (an error).
TEST(MenuCalls, EachKindOfEntryHasTheConventionsProperties) {
  struct Case {
    gint32 id;
    const char* property;
    const char* value;
  };
  // Each null value is a property that kind lacks, or an unknown id (8); GetProperty answers both
  // with an error.
  const Case cases[] = {
      {0, "children-display", "'submenu'"},
      {0, "label", nullptr},
      {1, "children-display", "'submenu'"},
      {1, "label", "'File'"},
      {1, "type", "'standard'"},
      {2, "label", "'Auto__save'"},
      {2, "toggle-type", "'checkmark'"},
      {2, "toggle-state", "1"},
      {2, "children-display", nullptr},
      {3, "type", "'separator'"},
      {3, "label", nullptr},
      {3, "visible", "true"},
      {5, "toggle-type", nullptr},
      {5, "children-display", nullptr},
      {6, "icon-data", "[0x89, 0x50, 0x4e, 0x47]"},
      {6, "shortcut", "[['Control', 'o']]"},
      {6, "enabled", "true"},
      {7, "enabled", "false"},
      {7, "icon-data", nullptr},
      {7, "shortcut", nullptr},
      {8, "label", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.property);
    const auto answer = ask("GetProperty", g_variant_new("(is)", c.id, c.property));
    if (!c.value) {
      EXPECT_TRUE(answer.error);
      continue;
    }
    ASSERT_FALSE(answer.error) << *answer.error;
    GVariant* value = nullptr;
    g_variant_get(answer.reply, "(v)", &value);
    gchar* printed = g_variant_print(value, FALSE);
    EXPECT_STREQ(printed, c.value);
    g_free(printed);
    g_variant_unref(value);
  }

  // A check entry that is not checked, and the same properties for a group.
  auto entries = tree();
  // Entry 0's first child is "Auto_save", id 2.
  entries[0].children[0].checked = false;
  // Depth 0 gives node 2 alone, with its properties.
  GVariant* parameters = owned(g_variant_new("(ii@as)", 2, 0, no_names()));
  const auto unchecked = sn::answer_menu_call(entries, 1, "GetLayout", parameters);
  g_variant_unref(parameters);
  GVariant* props = nullptr;
  // The revision, the id and the children are skipped by passing null.
  g_variant_get(unchecked.reply, "(u(i@a{sv}av))", nullptr, nullptr, &props, nullptr);
  gint32 state = -1;
  EXPECT_TRUE(g_variant_lookup(props, "toggle-state", "i", &state));
  EXPECT_EQ(state, 0);
  g_variant_unref(props);

  // Id 99 is unknown and is left out without an error; 6 and 3 keep their order.
  const gint32 ids[] = {6, 99, 3};
  const char* wanted[] = {"type", nullptr};
  const auto group = ask("GetGroupProperties", g_variant_new("(@ai@as)",
                                                             g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, ids, 3, 4),
                                                             g_variant_new_strv(wanted, -1)));
  gchar* printed = g_variant_print(group.reply, FALSE);
  EXPECT_STREQ(printed, "([(6, {'type': <'standard'>}), (3, {'type': <'separator'>})],)");
  g_free(printed);
}

TEST(MenuCalls, OnlyClicksOnEnabledStandardAndCheckEntriesAreReported) {
  struct Case {
    gint32 id;
    const char* event;
    bool known;
    std::vector<std::size_t> clicked;
  };
  // A reported number is the id minus 1, so id 2 gives 1, 5 gives 4 and 6 gives 5. Unknown ids
  // make Event fail.
  const Case cases[] = {
      {0, "clicked", true, {}},    // the root
      {1, "clicked", true, {}},    // a submenu
      {2, "clicked", true, {1}},   // the nested check entry
      {3, "clicked", true, {}},    // a separator
      {4, "clicked", true, {}},    // a nested submenu
      {5, "clicked", true, {4}},   // two levels down
      {6, "clicked", true, {5}},   //
      {7, "clicked", true, {}},    // disabled
      {2, "hovered", true, {}},    //
      {2, "Clicked", true, {}},    //
      {8, "clicked", false, {}},   //
      {-1, "clicked", false, {}},  //
      {INT_MIN, "clicked", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.event);
    const auto answer = ask("Event", g_variant_new("(isvu)", c.id, c.event, g_variant_new_int32(0), 0u));
    EXPECT_EQ(!answer.error, c.known);
    EXPECT_EQ(answer.clicked, c.clicked);
  }

  GVariantBuilder events;
  g_variant_builder_init(&events, G_VARIANT_TYPE("a(isvu)"));
  // Known and unknown ids mixed: only 5 and 2 are clickable, while 8 and −3 must come back as
  // errors.
  for (const gint32 id : {5, 8, 1, 2, 7, -3})
    g_variant_builder_add(&events, "(isvu)", id, "clicked", g_variant_new_int32(0), 0u);
  const auto group = ask("EventGroup", g_variant_new("(@a(isvu))", g_variant_builder_end(&events)));
  ASSERT_FALSE(group.error);
  EXPECT_EQ(group.clicked, (std::vector<std::size_t>{4, 1}));
  gchar* printed = g_variant_print(group.reply, FALSE);
  EXPECT_STREQ(printed, "([8, -3],)");
  g_free(printed);
}

TEST(MenuCalls, AboutToShowNeedsNoUpdateAndNamesUnknownIds) {
  // AboutToShow answers false without looking at the id.
  const auto one = ask("AboutToShow", g_variant_new("(i)", 4));
  ASSERT_NE(one.reply, nullptr);
  gchar* printed = g_variant_print(one.reply, FALSE);
  EXPECT_STREQ(printed, "(false,)");
  g_free(printed);
  // Id 8 is the only one unknown, so it alone is named.
  const gint32 ids[] = {0, 5, 8};
  const auto group = ask("AboutToShowGroup", g_variant_new("(@ai)", g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, ids, 3, 4)));
  printed = g_variant_print(group.reply, FALSE);
  EXPECT_STREQ(printed, "([], [8])");
  g_free(printed);
}

}  // namespace
