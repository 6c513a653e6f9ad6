// Menus built from page JSON: a list of steps, each either the arguments of
// "new" (an object with "kind") or of "append"/"insert" ({rid, items,
// position?}: rid picks a container among the nodes made so far). Items
// name earlier nodes by [index, kind]. Never a crash; every tree renders with
// one path per entry and stays within the nesting limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/shell/resources/menu_options.h"
#include "platform/shell/resources/menu_render.h"

namespace {

using namespace shell::resources;

// Caps the steps read from one input; steps past the cap are ignored.
constexpr std::size_t max_steps = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The non-throwing parse, with no callback and exceptions off, marks bad JSON as discarded
  // instead of throwing.
  Json steps = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (steps.is_discarded()) return 0;
  // A lone value becomes a one-step list, so a single object is still tried.
  if (!steps.is_array()) steps = Json::array({steps});

  // A budget of one mebibyte that the 16-byte 2×2 icon must fit in. A failure to make the icon
  // aborts, since no input caused it.
  auto budget = std::make_shared<MemoryBudget>(MemoryBudget{.limit = 1u << 20});
  auto icon = make_image(std::vector<std::uint8_t>(16, 0xff), 2, 2, budget);
  if (!icon) std::abort();
  std::vector<NodePtr> made;
  // Generated ids count from 0 for each input: generated-0, generated-1, and so on.
  std::uint64_t next = 0;
  MenuBuilding building{
      .budget = budget,
      .owner = {},
      .app_name = "Fuzz",
      .next_id = [&next](MenuKind) { return "generated-" + std::to_string(next++); },
      .item = [&made](const Json& pair) -> Parsed<NodePtr> {
        // A rid here is an index into made, and the kind text must equal that node's kind name. So
        // [0, "MenuItem"] picks the first node only if that node is a MenuItem.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_unsigned() || !pair[1].is_string())
          return std::unexpected("a menu item must be a [rid, kind] pair");
        const auto index = pair[0].get<std::uint64_t>();
        if (index >= made.size()) return std::unexpected("no such item");
        if (menu_kind_name(made[index]->kind) != pair[1].get_ref<const std::string&>())
          return std::unexpected("wrong kind");
        return made[index];
      },
      .image = [&icon](const Json& rid) -> Parsed<std::shared_ptr<const ImageResource>> {
        // Only rid 0 names an image, and every such item shares the one icon.
        if (rid == Json(0)) return std::shared_ptr<const ImageResource>(*icon);
        return std::unexpected("no image");
      },
  };

  std::size_t count = 0;
  for (const Json& step : steps) {
    // Counting before the check caps the loop at max_steps: the 65th step and every later one are
    // skipped.
    if (++count > max_steps) break;
    // A step with a kind is a "new". A node that fails to build is not added, so indexes into made
    // stay dense.
    if (step.is_object() && step.contains("kind")) {
      if (auto node = build_menu_node(step, building)) made.push_back(std::move(*node));
      continue;
    }
    // Container steps need at least one node to pick from.
    if (made.empty() || !step.is_object()) continue;
    const auto rid = step.find("rid");
    // An unsigned rid is reduced modulo the node count, so it always picks a node that was made. A
    // missing or non-unsigned rid picks the first node. The chosen node is not checked to be a
    // container here.
    const std::size_t index = rid != step.end() && rid->is_number_unsigned() ? rid->get<std::uint64_t>() % made.size() : 0;
    auto items = menu_item_list(step, "items", building);
    if (!items) continue;
    const NodePtr& container = made[index];
    // Without a position the items go at the end. A given position is clamped to size_t's range
    // and otherwise passed as is.
    std::size_t position = container->items.size();
    if (const auto at = step.find("position"); at != step.end() && at->is_number_unsigned())
      position = static_cast<std::size_t>(std::min<std::uint64_t>(at->get<std::uint64_t>(), SIZE_MAX));
    (void)insert_items(container, position, *items);
    // The index is taken modulo 64, so both in-range and out-of-range removals get tried.
    if (const auto removed = step.find("remove_at"); removed != step.end() && removed->is_number_unsigned())
      (void)remove_item_at(container, static_cast<std::size_t>(removed->get<std::uint64_t>() % 64));
  }

  // Every container that was made, attached or not, is rendered as a root. Each must give one path
  // per counted entry, and no path may be longer than the nesting limit plus the root.
  for (const NodePtr& node : made) {
    if (!is_container(node->kind)) continue;
    const MenuRendering rendering = render_menu(node);
    if (rendering.paths.size() != shell::count_menu_entries(rendering.spec.entries)) std::abort();
    for (const auto& path : rendering.paths)
      if (path.size() > max_menu_depth + 1) std::abort();
  }
  return 0;
}
