// The menu model below the commands: how a tree renders for a port (entry
// numbers, the paths an activation maps back through, the items of other
// systems left out) and what a node's memory charge does when it goes.

#include <gtest/gtest.h>

#include "platform/shell/resources/menu_options.h"
#include "platform/shell/resources/menu_render.h"

namespace {

using namespace shell::resources;

struct Fixture {
  std::shared_ptr<MemoryBudget> budget = std::make_shared<MemoryBudget>();
  std::vector<NodePtr> made;
  MenuBuilding building{
      .budget = budget,
      .owner = {},
      .app_name = "Sorbenta",
      .next_id = [](MenuKind kind) { return std::string(menu_kind_name(kind)); },
      .item = [this](const Json& pair) -> Parsed<NodePtr> { return made.at(pair[0].get<std::size_t>()); },
      .image = [](const Json&) -> Parsed<std::shared_ptr<const ImageResource>> { return std::unexpected("no image"); },
  };

  NodePtr make(const Json& args) {
    auto node = build_menu_node(args, building);
    EXPECT_TRUE(node) << args.dump() << ": " << node.error();
    made.push_back(*node);
    return *node;
  }
};

TEST(MenuModel, RendersDepthFirstWithPathsAndLeavesOutOtherSystemsItems) {
  Fixture f;
  f.make({{"kind", "MenuItem"}, {"options", {{"id", "a"}, {"text", "A"}, {"accelerator", "Ctrl+A"}}}});  // 0
  f.make({{"kind", "Predefined"}, {"options", {{"item", "Services"}}}});                                  // 1
  f.make({{"kind", "Check"}, {"options", {{"id", "c"}, {"text", "C"}, {"checked", true}}}});              // 2
  f.make({{"kind", "Submenu"}, {"options", {{"id", "s"}, {"text", "S"}, {"items", {{2, "Check"}, {1, "Predefined"}}}}}});
  f.make({{"kind", "Predefined"}, {"options", {{"item", "Separator"}}}});  // 4
  f.make({{"kind", "Predefined"}, {"options", {{"item", "About"}}}});      // 5
  NodePtr root = f.make({{"kind", "Menu"},
                         {"options", {{"items", {{0, "MenuItem"}, {3, "Submenu"}, {4, "Predefined"}, {5, "Predefined"}}}}}});
  const MenuRendering rendering = render_menu(root);
  const auto& entries = rendering.spec.entries;
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].text, "A");
  ASSERT_TRUE(entries[0].accelerator);
  EXPECT_EQ(entries[0].accelerator->key, "a");
  EXPECT_EQ(entries[1].kind, shell::MenuEntryKind::submenu);
  ASSERT_EQ(entries[1].children.size(), 1u);  // Services is not shown here
  EXPECT_EQ(entries[1].children[0].kind, shell::MenuEntryKind::check);
  EXPECT_TRUE(entries[1].children[0].checked);
  EXPECT_EQ(entries[2].kind, shell::MenuEntryKind::separator);
  EXPECT_EQ(entries[3].text, "About Sorbenta");

  // Entries 0 A, 1 S, 2 C (in S), 3 separator, 4 About.
  ASSERT_EQ(rendering.paths.size(), shell::count_menu_entries(entries));
  const auto ids = [&](std::size_t entry) {
    std::vector<std::string> out;
    for (const NodePtr& node : *entry_path(rendering, entry)) out.push_back(node->id);
    return out;
  };
  EXPECT_EQ(ids(2), (std::vector<std::string>{"Menu", "s", "c"}));
  EXPECT_EQ(ids(4), (std::vector<std::string>{"Menu", "Predefined"}));
  EXPECT_EQ(entry_path(rendering, 5), nullptr);
}

TEST(MenuModel, ANodeGivesItsMemoryBackWhenTheLastHolderLetsGo) {
  Fixture f;
  NodePtr item = f.make({{"kind", "MenuItem"}, {"options", {{"text", "0123456789"}}}});
  NodePtr menu = f.make({{"kind", "Menu"}, {"options", {{"items", {{0, "MenuItem"}}}}}});
  const std::size_t both = f.budget->used;
  EXPECT_EQ(both, node_bytes(*item) + node_bytes(*menu));
  // The item's only other holder is the menu: it counts until the menu goes.
  item.reset();
  f.made.clear();
  EXPECT_EQ(f.budget->used, both);
  menu.reset();
  EXPECT_EQ(f.budget->used, 0u);
}

}  // namespace
