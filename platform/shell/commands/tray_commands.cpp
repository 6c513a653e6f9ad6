// The tray plug-in's commands: tray icons of a page's own, shown beside the
// application's "sorbenta-tray" (whose id, like every id taken, no page can
// have), found and removed by id among the page's own, and changed through
// their setters. The template-icon flag and the temporary folder have no
// meaning for a status-notifier item: they are kept and answered only.

#include "platform/shell/commands/command_support.h"
#include "platform/shell/commands/commands.h"
#include "platform/shell/commands/resource_arguments.h"
#include "platform/shell/pages/held_resources.h"
#include "platform/shell/pages/page_menus.h"
#include "platform/shell/pages/page_trays.h"

namespace shell::commands {
namespace {

using resources::PageTray;

// Commands are registered as this prefix joined to their names, so "new" is reached as
// "plugin:tray|new".
constexpr std::string_view prefix = "plugin:tray|";

using Outcome = std::expected<Json, std::string>;
using TrayPtr = std::shared_ptr<PageTray>;

// Every page tray of the application, with the web view that holds it.
std::vector<std::pair<std::string, TrayPtr>> page_trays(const AppHandle& app) {
  // Walks every web view's held table and keeps only the tray alternatives, each paired with the
  // label of the web view holding it.
  std::vector<std::pair<std::string, TrayPtr>> trays;
  for (auto& [webview, table] : page_records(app).tables.webviews)
    for (auto& [rid, resource] : table.held)
      if (auto* tray = std::get_if<TrayPtr>(&resource)) trays.emplace_back(webview, *tray);
  return trays;
}

// An id is taken when the application's own tray ids list it or any page's tray uses it. new_tray
// checks a given id, and generated_tray_id checks each candidate, so a new tray reuses neither.
bool id_taken(const AppHandle& app, std::string_view id) {
  const auto& own = page_records(app).app_tray_ids;
  if (std::find(own.begin(), own.end(), id) != own.end()) return true;
  for (const auto& [webview, tray] : page_trays(app))
    if (tray->id == id) return true;
  return false;
}

// The caller's tray with `id` and its rid, if it holds one.
std::optional<std::pair<std::uint32_t, TrayPtr>> callers_tray(const AppHandle& app, const Invocation& call,
                                                               std::string_view id) {
  // A web view with no table holds no trays, so the answer is empty rather than an error.
  auto* table = resources::find_webview(page_records(app).tables, call.webview_label);
  if (!table) return std::nullopt;
  for (auto& [rid, resource] : table->held)
    if (auto* tray = std::get_if<TrayPtr>(&resource); tray && (*tray)->id == id) return std::pair{rid, *tray};
  return std::nullopt;
}

// Absent and null both give no text; any other value must be a string that is_menu_text accepts,
// else the error names the member, e.g. "argument \"title\" must be ...".
Found<std::optional<std::string>> optional_text(const Json& object, const char* name) {
  const auto member = object.find(name);
  if (member == object.end() || member->is_null()) return std::optional<std::string>{};
  if (!member->is_string() || !resources::is_menu_text(member->get_ref<const std::string&>()))
    return std::unexpected("argument \"" + std::string(name) + "\" must be UTF-8 text without NUL");
  return std::optional<std::string>(member->get<std::string>());
}

// An absent or null "icon" gives a null pointer, meaning no icon; any other value must be the rid
// of an Image the caller holds.
Found<std::shared_ptr<const resources::ImageResource>> icon_of(const AppHandle& app, const Invocation& call,
                                                               const Json& object) {
  const auto icon = object.find("icon");
  if (icon == object.end() || icon->is_null()) return nullptr;
  auto image = caller_image(app, call, *icon);
  if (!image) return std::unexpected(image.error());
  return *image;
}

// An absent or null "menu" gives a null node, meaning no menu; otherwise it is a [rid, kind] pair,
// and the node must be a container kind, so a single item is refused.
Found<resources::NodePtr> menu_of(const AppHandle& app, const Invocation& call, const Json& object) {
  const auto menu = object.find("menu");
  if (menu == object.end() || menu->is_null()) return nullptr;
  auto node = caller_item(app, call, *menu);
  if (!node) return node;
  if (!resources::is_container((*node)->kind))
    return std::unexpected("a tray menu must be a Menu or a Submenu, not a " +
                           std::string(resources::menu_kind_name((*node)->kind)));
  return node;
}

// Counts up from 1 and takes the first free name: with "tray-1" and "tray-2" taken, it returns
// "tray-3". Each candidate rescans every tray.
std::string generated_tray_id(const AppHandle& app) {
  for (std::uint64_t number = 1;; ++number) {
    std::string id = "tray-" + std::to_string(number);
    if (!id_taken(app, id)) return id;
  }
}

Outcome new_tray(const AppHandle& app, const Invocation& call) {
  // Absent or null options become an empty object, so every member below takes its default: a
  // generated id, no icon, no menu and empty texts.
  const auto given = call.args.is_object() ? call.args.find("options") : call.args.end();
  const bool has_options = given != call.args.end() && !given->is_null();
  if (has_options && !given->is_object()) return std::unexpected("argument \"options\" must be an object");
  const Json options = has_options ? *given : Json::object();
  auto tray = std::make_shared<PageTray>();
  auto id = optional_text(options, "id");
  if (!id) return std::unexpected(id.error());
  // A given id already in use is refused rather than replaced by a generated one.
  if (*id && id_taken(app, **id)) return std::unexpected("a tray icon \"" + **id + "\" already exists");
  tray->id = *id ? std::move(**id) : generated_tray_id(app);
  auto icon = icon_of(app, call, options);
  if (!icon) return std::unexpected(icon.error());
  tray->icon = std::move(*icon);
  auto menu = menu_of(app, call, options);
  if (!menu) return std::unexpected(menu.error());
  tray->menu = std::move(*menu);
  // Tooltip and title have no null state on the tray: a missing text is stored as empty.
  for (auto [name, slot] : {std::pair{"tooltip", &tray->tooltip}, std::pair{"title", &tray->title}}) {
    auto text = optional_text(options, name);
    if (!text) return std::unexpected(text.error());
    *slot = text->value_or("");
  }
  // Defaults: the menu shows on left click, and the icon is not a template.
  auto on_left = resources::flag_argument(options, "showMenuOnLeftClick", true);
  if (!on_left) return std::unexpected(on_left.error());
  tray->menu_on_left_click = *on_left;
  auto as_template = resources::flag_argument(options, "iconAsTemplate", false);
  if (!as_template) return std::unexpected(as_template.error());
  tray->icon_as_template = *as_template;
  auto temp_dir = optional_text(options, "tempDirPath");
  if (!temp_dir) return std::unexpected(temp_dir.error());
  tray->temp_dir_path = std::move(*temp_dir);
  // The channel comes from the call's top-level arguments, not from options.
  auto channel = resources::channel_argument(call.args);
  if (!channel) return std::unexpected(channel.error());
  tray->channel = *channel;

  // Owner and charge are set only after every field is parsed, so tray_bytes measures the final
  // texts and a parse error never touches the web view's budget.
  resources::WebviewResources& table = page_resources(app, call.webview_label);
  tray->owner = resources::PageOwner{call.webview_label, table.document};
  auto charge = resources::take_memory(table.budget, resources::tray_bytes(*tray));
  if (!charge) return std::unexpected(charge.error().message);
  tray->charge = std::move(*charge);
  // Once held, the tray has a rid, so a failure to show it below must release that rid again.
  auto rid = hold_page_resource(app, call.webview_label, tray);
  if (!rid) return std::unexpected(rid.error().message);
  if (auto shown = show_page_tray(app, tray, activate_tray_menu_entry); !shown) {
    (void)resources::release(page_records(app).tables, call.webview_label, *rid);
    return std::unexpected(shown.error().message);
  }
  // Returns [rid, id], so the page also learns a generated id.
  return Json::array({*rid, tray->id});
}

Outcome get_by_id(const AppHandle& app, const Invocation& call) {
  auto id = text_argument(call.args, "id");
  if (!id) return std::unexpected(id.error());
  // Only the caller's own trays are searched: a tray of another page or of the application answers
  // null, the same as an id no tray has.
  const auto found = callers_tray(app, call, *id);
  return found ? Json(found->first) : Json(nullptr);
}

Outcome remove_by_id(const AppHandle& app, const Invocation& call) {
  auto id = text_argument(call.args, "id");
  if (!id) return std::unexpected(id.error());
  if (const auto found = callers_tray(app, call, *id)) {
    (void)resources::release(page_records(app).tables, call.webview_label, found->first);
    withdraw_page_tray(app, *found->second);
    return Json(nullptr);
  }
  // When the id is not among the caller's trays, the two errors separate an id used by the
  // application or another page from one nobody uses.
  if (id_taken(app, *id)) return std::unexpected("the tray icon \"" + *id + "\" is not the page's");
  return std::unexpected("no tray icon \"" + *id + "\"");
}

// A setter: `change` updates the caller's tray from the arguments; the tray
// is then shown as it now is, unless what changed is never shown.
template <class Change>
Outcome set(const AppHandle& app, const Invocation& call, Change change, bool shown = true) {
  // The tray comes from the call's "rid" and must be a TrayIcon the caller holds. change mutates
  // it in place, and when change fails nothing is shown.
  auto tray = tray_argument(app, call);
  if (!tray) return std::unexpected(tray.error());
  if (auto changed = change(**tray); !changed) return std::unexpected(changed.error());
  // Setters that pass shown = false stop here, without touching the desktop.
  if (!shown) return Json(nullptr);
  if (auto updated = update_page_tray(app, **tray); !updated) return std::unexpected(updated.error().message);
  return Json(nullptr);
}

// A text setter of member `name` (null: none) into `slot`, recharged.
Found<bool> set_text_member(PageTray& tray, const Json& args, const char* name, std::string PageTray::*slot) {
  auto text = optional_text(args, name);
  if (!text) return std::unexpected(text.error());
  // The old text is kept so that a recharge over the budget restores it, leaving both the tray and
  // its charge as before. A null value stores "" before recharging.
  std::string previous = std::exchange(tray.*slot, text->value_or(""));
  if (auto charged = resources::recharge(tray.charge, resources::tray_bytes(tray)); !charged) {
    tray.*slot = std::move(previous);
    return std::unexpected(charged.error().message);
  }
  return true;
}

Found<bool> set_flag_member(const Json& args, const char* name, bool& slot) {
  auto flag = resources::flag_argument(args, name, std::nullopt);
  if (!flag) return std::unexpected(flag.error());
  // The slot is written only after the flag parses, so a malformed flag leaves the tray unchanged.
  slot = *flag;
  return true;
}

}  // namespace

void add_tray_commands(CommandTable& table, const AppRef& app) {
  using Serve = std::function<Outcome(const AppHandle&, const Invocation&)>;
  // Each entry becomes one handler below; the setters pass set a Change lambda that edits the
  // caller's tray.
  const std::pair<std::string_view, Serve> commands[] = {
      {"new", new_tray},
      {"get_by_id", get_by_id},
      {"remove_by_id", remove_by_id},
      {"set_icon",
       [](const AppHandle& a, const Invocation& c) {
         return set(a, c, [&](PageTray& tray) -> Found<bool> {
           // The member is read from the call's top-level arguments; absent or null clears the
           // icon.
           auto icon = icon_of(a, c, c.args);
           if (!icon) return std::unexpected(icon.error());
           tray.icon = std::move(*icon);
           return true;
         });
       }},
      {"set_menu",
       [](const AppHandle& a, const Invocation& c) {
         return set(a, c, [&](PageTray& tray) -> Found<bool> {
           // Absent or null clears the menu.
           auto menu = menu_of(a, c, c.args);
           if (!menu) return std::unexpected(menu.error());
           tray.menu = std::move(*menu);
           return true;
         });
       }},
      {"set_tooltip",
       [](const AppHandle& a, const Invocation& c) {
         return set(a, c, [&](PageTray& tray) { return set_text_member(tray, c.args, "tooltip", &PageTray::tooltip); });
       }},
      {"set_title",
       [](const AppHandle& a, const Invocation& c) {
         return set(a, c, [&](PageTray& tray) { return set_text_member(tray, c.args, "title", &PageTray::title); });
       }},
      {"set_visible",
       [](const AppHandle& a, const Invocation& c) {
         return set(a, c, [&](PageTray& tray) { return set_flag_member(c.args, "visible", tray.visible); });
       }},
      {"set_show_menu_on_left_click",
       [](const AppHandle& a, const Invocation& c) {
         return set(a, c, [&](PageTray& tray) { return set_flag_member(c.args, "onLeft", tray.menu_on_left_click); });
       }},
      {"set_icon_as_template",
       [](const AppHandle& a, const Invocation& c) {
         // The flag is kept and answered only, so the desktop is not updated.
         return set(
             a, c, [&](PageTray& tray) { return set_flag_member(c.args, "asTemplate", tray.icon_as_template); }, false);
       }},
      {"set_temp_dir_path",
       [](const AppHandle& a, const Invocation& c) {
         return set(a, c, [&](PageTray& tray) -> Found<bool> {
           auto path = optional_text(c.args, "path");
           if (!path) return std::unexpected(path.error());
           // Unlike tooltip and title, the folder keeps null as no value; the previous value comes
           // back when the new one does not fit the budget.
           std::optional<std::string> previous = std::exchange(tray.temp_dir_path, std::move(*path));
           if (auto charged = resources::recharge(tray.charge, resources::tray_bytes(tray)); !charged) {
             tray.temp_dir_path = std::move(previous);
             return std::unexpected(charged.error().message);
           }
           return true;
         }, false);
       }},
  };
  for (const auto& [name, serve] : commands) {
    // Each handler passes serve's Outcome, either a value or error text, to reply_with.
    table[std::string(prefix) + std::string(name)] =
        with_app(app, [serve](const AppHandle& handle, Invocation call) { reply_with(call, serve(handle, call)); });
  }
}

}  // namespace shell::commands
