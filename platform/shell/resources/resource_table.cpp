/*
 * Keeps each web view's held images, menu nodes and page trays in two maps that change together.
 * held maps a rid to its resource, and rid_of maps the held object's address back to its rid. hold
 * writes to both maps, release erases from both, and take_webview moves a whole table out. Only
 * webview_resources makes a table, each with its own memory budget at the tables' limit; the
 * lookups never make one. Rids come from one counter in ResourceTables that all web views share.
 */
#include "platform/shell/resources/resource_table.h"

#include <limits>

namespace shell::resources {

// A fixed record cost plus the bytes of each text the tray keeps. For id "t1" and tooltip "Hi"
// with nothing else set, this is 1024 + 2 + 2 = 1028.
std::size_t tray_bytes(const PageTray& tray) {
  return tray_record_bytes + tray.id.size() + tray.tooltip.size() + tray.title.size() +
         tray.temp_dir_path.value_or("").size();
}

std::string kind_name(const Resource& resource) {
  struct Name {
    std::string operator()(const std::shared_ptr<ImageResource>&) const { return "Image"; }
    std::string operator()(const NodePtr& node) const { return std::string(menu_kind_name(node->kind)); }
    std::string operator()(const std::shared_ptr<PageTray>&) const { return "TrayIcon"; }
  };
  return std::visit(Name{}, resource);
}

// Uses the address of the shared object, not of the handle, so two handles to one object give the
// same key in rid_of.
const void* object_of(const Resource& resource) {
  return std::visit([](const auto& held) -> const void* { return held.get(); }, resource);
}

WebviewResources* find_webview(ResourceTables& tables, std::string_view webview_label) {
  const auto found = tables.webviews.find(webview_label);
  return found == tables.webviews.end() ? nullptr : &found->second;
}

// The second value is true only when this call made the table.
std::pair<WebviewResources*, bool> webview_resources(ResourceTables& tables, std::string_view webview_label) {
  if (WebviewResources* found = find_webview(tables, webview_label)) return {found, false};
  WebviewResources made;
  made.budget = std::make_shared<MemoryBudget>(MemoryBudget{.limit = tables.memory_limit});
  auto [entry, inserted] = tables.webviews.emplace(std::string(webview_label), std::move(made));
  return {&entry->second, true};
}

// Holding the same object twice in one web view returns its first rid and uses up no id. The same
// object held in another web view gets a separate rid.
Result<std::uint32_t> hold(ResourceTables& tables, std::string_view webview_label, Resource resource) {
  WebviewResources& table = *webview_resources(tables, webview_label).first;
  const void* object = object_of(resource);
  if (const auto known = table.rid_of.find(object); known != table.rid_of.end()) return known->second;
  // The counter's largest value is never handed out, so next_rid cannot wrap around to a rid
  // already issued.
  if (tables.next_rid == std::numeric_limits<std::uint32_t>::max()) return fail("the application has no resource ids left");
  const std::uint32_t rid = tables.next_rid++;
  // Both maps are written together, and release depends on rid_of mirroring held.
  table.held.emplace(rid, std::move(resource));
  table.rid_of.emplace(object, rid);
  return rid;
}

Result<Resource> find_resource(ResourceTables& tables, std::string_view webview_label, std::uint32_t rid) {
  if (WebviewResources* table = find_webview(tables, webview_label)) {
    // Returns a copy of the variant, so the caller shares ownership while the table still holds
    // the resource.
    if (const auto found = table->held.find(rid); found != table->held.end()) return found->second;
  }
  // A missing web view and a missing rid give the same error.
  return fail("no resource " + std::to_string(rid) + " in this web view");
}

std::optional<std::uint32_t> held_rid(ResourceTables& tables, std::string_view webview_label, const void* object) {
  WebviewResources* table = find_webview(tables, webview_label);
  if (!table) return std::nullopt;
  const auto found = table->rid_of.find(object);
  if (found == table->rid_of.end()) return std::nullopt;
  return found->second;
}

std::optional<Resource> release(ResourceTables& tables, std::string_view webview_label, std::uint32_t rid) {
  WebviewResources* table = find_webview(tables, webview_label);
  if (!table) return std::nullopt;
  const auto found = table->held.find(rid);
  if (found == table->held.end()) return std::nullopt;
  // The resource is moved out before its entry is erased, so its object address is still available
  // for erasing the rid_of entry.
  Resource resource = std::move(found->second);
  table->held.erase(found);
  table->rid_of.erase(object_of(resource));
  return resource;
}

// Moves the table out together with its budget and document marker. A later hold on the same label
// makes a fresh, empty table.
std::optional<WebviewResources> take_webview(ResourceTables& tables, std::string_view webview_label) {
  const auto found = tables.webviews.find(webview_label);
  if (found == tables.webviews.end()) return std::nullopt;
  WebviewResources taken = std::move(found->second);
  tables.webviews.erase(found);
  return taken;
}

}  // namespace shell::resources
