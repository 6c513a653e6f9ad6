// The resources plug-in's one command: close drops the calling web view's
// handle on an image, menu node or tray. What is shown elsewhere stays shown
// (an item inside a menu, a menu in a bar or a tray); a closed tray is
// withdrawn.

#include "platform/shell/commands/command_support.h"
#include "platform/shell/commands/commands.h"
#include "platform/shell/commands/resource_arguments.h"
#include "platform/shell/pages/held_resources.h"
#include "platform/shell/pages/page_trays.h"

namespace shell::commands {

void add_resource_commands(CommandTable& table, const AppRef& app) {
  table["plugin:resources|close"] = with_app(app, [](const AppHandle& handle, Invocation call) {
    auto rid = rid_argument(call.args);
    if (!rid) return reply_with(call, std::unexpected(rid.error()));
    auto released = resources::release(page_records(handle).tables, call.webview_label, *rid);
    if (!released)
      return reply_with(call, std::unexpected("no resource " + std::to_string(*rid) + " in this web view"));
    if (auto* tray = std::get_if<std::shared_ptr<resources::PageTray>>(&*released))
      withdraw_page_tray(handle, **tray);
    call.reply(Json(nullptr));
  });
}

}  // namespace shell::commands
