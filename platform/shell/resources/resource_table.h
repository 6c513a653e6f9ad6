#pragma once
// The resources that pages hold, by web view: each a table from resource id
// (rid) to an image, a menu node or a page tray. Rids are counted across the
// whole application and never reused, so a stale rid never names a new
// resource; a web view reaches only the rids of its own table.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/shell/resources/image_resource.h"
#include "platform/shell/resources/memory_budget.h"
#include "platform/shell/resources/menu_node.h"
#include "platform/shell/resources/page_tray.h"

namespace shell::resources {

using Resource = std::variant<std::shared_ptr<ImageResource>, NodePtr, std::shared_ptr<PageTray>>;

// "Image", the menu kinds ("Menu", "MenuItem", ...), "TrayIcon".
std::string kind_name(const Resource& resource);

struct WebviewResources {
  std::map<std::uint32_t, Resource> held;
  std::map<const void*, std::uint32_t> rid_of;  // the rid of each held object
  std::shared_ptr<MemoryBudget> budget;
  // Lives as long as the page's document: what the page's channels reach is
  // sent only while it does.
  std::shared_ptr<int> document = std::make_shared<int>(0);
};

struct ResourceTables {
  std::map<std::string, WebviewResources, std::less<>> webviews;
  std::uint32_t next_rid = 1;
  std::size_t memory_limit = default_memory_limit;  // of each web view
};

// The web view's table, or none when it holds nothing.
WebviewResources* find_webview(ResourceTables& tables, std::string_view webview_label);
// The web view's table, made when it has none (second: whether it was made).
std::pair<WebviewResources*, bool> webview_resources(ResourceTables& tables, std::string_view webview_label);

// Holds `resource` for the web view: its rid, the one it already has when
// the web view holds it, or an error when the application's rids ran out.
Result<std::uint32_t> hold(ResourceTables& tables, std::string_view webview_label, Resource resource);
// The resource of `rid` in the web view; an error when the web view holds no such rid.
Result<Resource> find_resource(ResourceTables& tables, std::string_view webview_label, std::uint32_t rid);
// The rid under which the web view holds `object`, if it does.
std::optional<std::uint32_t> held_rid(ResourceTables& tables, std::string_view webview_label, const void* object);
// Drops the web view's handle; the resource, if there was one.
std::optional<Resource> release(ResourceTables& tables, std::string_view webview_label, std::uint32_t rid);
// Takes the web view's whole table out.
std::optional<WebviewResources> take_webview(ResourceTables& tables, std::string_view webview_label);

const void* object_of(const Resource& resource);

}  // namespace shell::resources
