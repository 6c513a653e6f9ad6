// The menu's answers to GetLayout for the depths a peer may send: every
// 32-bit value, the negative ones (down to INT_MIN) meaning all levels. Run
// under UBSan, an overflow while counting a depth down ends the test.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/status_notifier/menu_calls.h"

namespace {

namespace sn = status_notifier;

const std::vector<sn::MenuEntry> menu = {sn::text_entry("Open"), sn::text_entry("Hide"),
                                           sn::text_entry("Quit")};

struct LayoutCase {
  gint32 parent;
  gint32 depth;
  gsize children;  // of the node asked for
};

TEST(MenuCalls, GetLayoutReadsEveryNegativeDepthAsAllLevels) {
  const LayoutCase cases[] = {
      {0, -1, 3},      {0, INT_MIN, 3}, {0, INT_MIN + 1, 3}, {0, 0, 0}, {0, 1, 3},
      {0, INT_MAX, 3}, {2, INT_MIN, 0}, {2, INT_MAX, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("parent " + std::to_string(c.parent) + ", depth " + std::to_string(c.depth));
    GVariant* parameters = g_variant_ref_sink(g_variant_new("(ii@as)", c.parent, c.depth, g_variant_new_strv(nullptr, 0)));
    const auto answer = sn::answer_menu_call(menu, "GetLayout", parameters);
    g_variant_unref(parameters);
    ASSERT_FALSE(answer.error) << *answer.error;
    ASSERT_NE(answer.reply, nullptr);
    guint32 revision = 0;
    gint32 id = -1;
    GVariant* children = nullptr;
    g_variant_get(answer.reply, "(u(i@a{sv}@av))", &revision, &id, nullptr, &children);
    EXPECT_EQ(id, c.parent);
    EXPECT_EQ(g_variant_n_children(children), c.children);
    // The entries are leaves at every depth.
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
      GVariant* child = g_variant_get_child_value(children, i);
      GVariant* node = g_variant_get_variant(child);
      GVariant* grandchildren = g_variant_get_child_value(node, 2);
      EXPECT_EQ(g_variant_n_children(grandchildren), 0u);
      g_variant_unref(grandchildren);
      g_variant_unref(node);
      g_variant_unref(child);
    }
    g_variant_unref(children);
  }
}

}  // namespace
