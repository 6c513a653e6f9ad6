/*
 * Turns a call's JSON arguments into resources held by the calling web view. Every lookup goes
 * through caller_resource, which searches only the table of call.webview_label, so a rid held by
 * another web view is not found. caller_resource_as then checks the variant alternative, and
 * caller_node also checks the menu kind. item_triple goes the other way: it holds a node for the
 * caller and describes it as [rid, kind, id].
 */
#include "platform/shell/commands/resource_arguments.h"

#include "platform/shell/pages/held_resources.h"

namespace shell::commands {
namespace {

// Picks "an" only for an uppercase vowel: "Image" gives "an Image", "TrayIcon" gives "a TrayIcon".
std::string with_article(const std::string& kind) {
  const bool vowel = !kind.empty() && std::string_view("AEIOU").find(kind.front()) != std::string_view::npos;
  return (vowel ? "an " : "a ") + kind;
}

// Builds text such as "resource 7 is a ..., not an Image" when an Image was wanted.
std::string not_of_kind(std::uint32_t rid, const resources::Resource& resource, std::string_view wanted) {
  return "resource " + std::to_string(rid) + " is " + with_article(resources::kind_name(resource)) + ", not " +
         with_article(std::string(wanted));
}

Found<std::uint32_t> rid_value(const Json& value, const std::string& what) {
  // Only unsigned JSON integers up to UINT32_MAX pass; -1, 2.5 and 4294967296 all fail with
  // "<what> must be a resource id".
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > UINT32_MAX)
    return std::unexpected(what + " must be a resource id");
  return static_cast<std::uint32_t>(value.get<std::uint64_t>());
}

// The caller's resource of `rid` held as a `T`; `kind` names T in the error.
template <class T>
Found<T> caller_resource_as(const AppHandle& app, const Invocation& call, std::uint32_t rid, std::string_view kind) {
  auto resource = caller_resource(app, call, rid);
  if (!resource) return std::unexpected(resource.error());
  auto* held = std::get_if<T>(&*resource);
  // A rid held as another kind fails with not_of_kind, not with a not-found error.
  if (!held) return std::unexpected(not_of_kind(rid, *resource, kind));
  return *held;
}

}  // namespace

Found<std::uint32_t> rid_argument(const Json& args, const char* name) {
  // Non-object args and a null member both count as a missing argument.
  const auto member = args.is_object() ? args.find(name) : args.end();
  if (member == args.end() || member->is_null()) return std::unexpected("missing argument \"" + std::string(name) + "\"");
  return rid_value(*member, "argument \"" + std::string(name) + "\"");
}

Found<std::size_t> position_argument(const Json& args, const char* name) {
  const auto member = args.is_object() ? args.find(name) : args.end();
  if (member == args.end() || member->is_null()) return std::unexpected("missing argument \"" + std::string(name) + "\"");
  if (!member->is_number_unsigned()) return std::unexpected("argument \"" + std::string(name) + "\" must be an unsigned integer");
  const auto position = member->get<std::uint64_t>();
  // Clamps only where size_t is narrower than 64 bits: there 2^40 becomes SIZE_MAX.
  return static_cast<std::size_t>(std::min<std::uint64_t>(position, SIZE_MAX));
}

Found<resources::Resource> caller_resource(const AppHandle& app, const Invocation& call, std::uint32_t rid) {
  auto found = resources::find_resource(page_records(app).tables, call.webview_label, rid);
  if (!found) return std::unexpected(found.error().message);
  return std::move(*found);
}

Found<std::shared_ptr<resources::ImageResource>> caller_image(const AppHandle& app, const Invocation& call,
                                                              const Json& rid_json) {
  // Used for rids nested in other members, such as a tray's "icon", so errors read "an image must
  // be a resource id".
  auto rid = rid_value(rid_json, "an image");
  if (!rid) return std::unexpected(rid.error());
  return caller_resource_as<std::shared_ptr<resources::ImageResource>>(app, call, *rid, "Image");
}

Found<std::shared_ptr<resources::ImageResource>> image_argument(const AppHandle& app, const Invocation& call) {
  auto rid = rid_argument(call.args);
  if (!rid) return std::unexpected(rid.error());
  return caller_resource_as<std::shared_ptr<resources::ImageResource>>(app, call, *rid, "Image");
}

Found<resources::NodePtr> caller_node(const AppHandle& app, const Invocation& call, std::uint32_t rid,
                                      std::optional<std::string_view> kind) {
  // With no wanted kind, any node passes, and a non-node resource is reported as not "a menu
  // item".
  auto node = caller_resource_as<resources::NodePtr>(app, call, rid, kind.value_or("menu item"));
  if (!node) return node;
  // Reached only on a mismatch, so a wanted name that no menu kind has, such as "Foo", is reported
  // as unknown before the wrong-kind error.
  if (kind && resources::menu_kind_name((*node)->kind) != *kind) {
    if (!resources::menu_kind_named(*kind)) return std::unexpected("unknown menu kind \"" + std::string(*kind) + "\"");
    return std::unexpected(not_of_kind(rid, resources::Resource(*node), *kind));
  }
  return node;
}

Found<resources::NodePtr> caller_item(const AppHandle& app, const Invocation& call, const Json& pair) {
  // Only the shape and the kind's type are checked here: ["7", "Menu"] passes this test and then
  // fails in rid_value.
  if (!pair.is_array() || pair.size() != 2 || !pair[1].is_string())
    return std::unexpected("a menu item must be a [rid, kind] pair");
  auto rid = rid_value(pair[0], "a menu item's rid");
  if (!rid) return std::unexpected(rid.error());
  return caller_node(app, call, *rid, pair[1].get_ref<const std::string&>());
}

Found<resources::NodePtr> node_argument(const AppHandle& app, const Invocation& call) {
  // The page names the kind it claims in "kind"; caller_node then checks that claim against the
  // node.
  auto kind = text_argument(call.args, "kind");
  if (!kind) return std::unexpected(kind.error());
  return node_argument(app, call, *kind);
}

Found<resources::NodePtr> node_argument(const AppHandle& app, const Invocation& call, std::string_view kind) {
  auto rid = rid_argument(call.args);
  if (!rid) return std::unexpected(rid.error());
  return caller_node(app, call, *rid, kind);
}

Found<std::shared_ptr<resources::PageTray>> tray_argument(const AppHandle& app, const Invocation& call) {
  auto rid = rid_argument(call.args);
  if (!rid) return std::unexpected(rid.error());
  return caller_resource_as<std::shared_ptr<resources::PageTray>>(app, call, *rid, "TrayIcon");
}

resources::MenuBuilding caller_menu_building(const AppHandle& app, const Invocation& call) {
  // Both callbacks resolve against the caller's own table, so a built menu can contain only items
  // and images the caller already holds. They capture app and call by reference, so the result
  // must not outlive them.
  return menu_building(
      app, call.webview_label, [&app, &call](const Json& pair) { return caller_item(app, call, pair); },
      [&app, &call](const Json& rid) -> resources::Parsed<std::shared_ptr<const resources::ImageResource>> {
        auto image = caller_image(app, call, rid);
        if (!image) return std::unexpected(image.error());
        return std::shared_ptr<const resources::ImageResource>(*image);
      });
}

Found<Json> item_triple(const AppHandle& app, const Invocation& call, const resources::NodePtr& node) {
  // Holding comes first so the returned rid is usable in later calls; a failed hold returns its
  // message.
  auto rid = hold_page_resource(app, call.webview_label, node);
  if (!rid) return std::unexpected(rid.error().message);
  return Json::array({*rid, resources::menu_kind_name(node->kind), node->id});
}

}  // namespace shell::commands
