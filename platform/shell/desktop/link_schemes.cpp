// The link schemes, registered for the user: a desktop entry that starts this
// executable with the link as its one argument, made the default handler of
// x-scheme-handler/<scheme> for each scheme.

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <cerrno>
#include <filesystem>

#include "platform/mimeapps/default_handlers.h"

#include "platform/shell/desktop/desktop_entry.h"
#include "platform/shell/desktop/desktop_port.h"
#include "platform/shell/desktop/file_update.h"

namespace shell::desktop {

Result<> register_schemes(void*, const SchemeHandler& handler) {
  if (handler.schemes.empty()) return {};
  auto program = exec_program();
  if (!program) return std::unexpected(program.error());

  DesktopEntry entry{.name = handler.display_name, .exec = {*program, "%u"}, .mime_types = {}, .no_display = true};
  for (const auto& scheme : handler.schemes) entry.mime_types.push_back("x-scheme-handler/" + scheme);

  const auto path = std::filesystem::path(g_get_user_data_dir()) / "applications" / handler.entry_name;
  if (auto written = write_file(path, render(entry)); !written)
    return fail("can't register the link schemes: " + written.error().message);

  g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new(handler.entry_name.c_str());
  if (info == nullptr)
    return fail("can't register the link schemes: " + path.string() + " is not a usable desktop entry");

  // The default-handler list is changed here rather than through GIO, which
  // rewrites the whole file at every call (a full disk would stop every
  // start) and drops lines it doesn't understand.
  const auto folder = std::filesystem::path(g_get_user_config_dir());
  const auto list = folder / "mimeapps.list";
  std::string handler_of = "can't make " + handler.entry_name + " the handler of ";
  for (const auto& type : entry.mime_types) handler_of += (&type == &entry.mime_types.front() ? "" : ", ") + type;
  auto current = read_file(list);
  if (!current) return fail(handler_of + ": " + current.error().message);
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0)
    return fail(handler_of + ": can't create the folder " + folder.string() + ": " + g_strerror(errno));
  if (auto updated = update_file(list, mimeapps::with_default_handler(current->value_or(""), entry.mime_types, handler.entry_name));
      !updated)
    return fail(handler_of + ": " + updated.error().message);
  return {};
}

}  // namespace shell::desktop
