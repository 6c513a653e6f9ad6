#pragma once
// Arguments that name a page's resources: rids, [rid, kind] menu items, the
// images and trays of the calling web view, with clear errors for a rid the
// web view does not hold or one of another kind; and menu items as they go
// back to the page, [rid, kind, id].

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "platform/shell/commands/command_support.h"
#include "platform/shell/resources/menu_options.h"
#include "platform/shell/resources/resource_table.h"

namespace shell::commands {

template <class T>
using Found = std::expected<T, std::string>;

// Member `name` as a rid: an unsigned 32-bit integer.
Found<std::uint32_t> rid_argument(const Json& args, const char* name = "rid");
// Member `name` as a position in a list: an unsigned integer.
Found<std::size_t> position_argument(const Json& args, const char* name = "position");

// The caller's resource of `rid`.
Found<resources::Resource> caller_resource(const AppHandle& app, const Invocation& call, std::uint32_t rid);
// The caller's image of a rid value (a JSON number).
Found<std::shared_ptr<resources::ImageResource>> caller_image(const AppHandle& app, const Invocation& call,
                                                              const Json& rid);
// The caller's image of the call's rid.
Found<std::shared_ptr<resources::ImageResource>> image_argument(const AppHandle& app, const Invocation& call);
// The caller's menu node of `rid`, which must be of kind `kind` (a page's
// kind name) when one is given.
Found<resources::NodePtr> caller_node(const AppHandle& app, const Invocation& call, std::uint32_t rid,
                                      std::optional<std::string_view> kind);
// The node of a [rid, kind] pair.
Found<resources::NodePtr> caller_item(const AppHandle& app, const Invocation& call, const Json& pair);
// The node named by the call's {rid, kind}.
Found<resources::NodePtr> node_argument(const AppHandle& app, const Invocation& call);
// The node of the call's rid, which must be of kind `kind`.
Found<resources::NodePtr> node_argument(const AppHandle& app, const Invocation& call, std::string_view kind);
// The caller's page tray of the call's rid.
Found<std::shared_ptr<resources::PageTray>> tray_argument(const AppHandle& app, const Invocation& call);

// Menu nodes built for the caller, whose items and images are the caller's own.
resources::MenuBuilding caller_menu_building(const AppHandle& app, const Invocation& call);

// [rid, kind, id] of a node, which the caller then holds (under the rid it
// already has for it, if any).
Found<Json> item_triple(const AppHandle& app, const Invocation& call, const resources::NodePtr& node);

}  // namespace shell::commands
