// The link schemes, registered for the user: a desktop entry that starts this
// executable with the link as its one argument (the user's own, or the
// installed program's system entry when that one starts it), made the default
// handler of x-scheme-handler/<scheme> for each scheme.

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/mimeapps/default_handlers.h"
#include "platform/shell/desktop/desktop_entry.h"
#include "platform/shell/desktop/desktop_port.h"
#include "platform/shell/desktop/file_update.h"
#include "platform/shell/desktop/glib_support.h"
#include "platform/shell/desktop/system_entry.h"

namespace shell::desktop {
namespace {

// Makes the entry the default handler of `types` in the user's
// mimeapps.list. Done here rather than through GIO, which rewrites the whole
// file at every call (a full disk would stop every start) and drops the
// comments and lines it doesn't understand.
Result<> make_default_handler(const std::string& entry_name, const std::vector<std::string>& types) {
  const auto folder = std::filesystem::path(g_get_user_config_dir());
  const auto list = folder / "mimeapps.list";
  auto current = read_file(list);
  if (!current) return std::unexpected(current.error());
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0)
    return fail("can't create the folder " + folder.string() + ": " + g_strerror(errno));
  auto updated = update_file(list, mimeapps::with_default_handler(current->value_or(""), types, entry_name));
  if (!updated) return std::unexpected(updated.error());
  return {};
}

}  // namespace

Result<> register_schemes(void*, const SchemeHandler& handler) {
  if (handler.schemes.empty()) return {};
  auto program = exec_program();
  if (!program) return std::unexpected(program.error());

  DesktopEntry entry{.name = handler.display_name, .exec = {*program, "%u"}, .mime_types = {}, .no_display = true};
  for (const auto& scheme : handler.schemes) entry.mime_types.push_back("x-scheme-handler/" + scheme);

  const auto path = std::filesystem::path(g_get_user_data_dir()) / "applications" / handler.entry_name;
  // An installed program whose system entry starts it needs no entry of the
  // user's, which would only hide that one (system_entry.h).
  auto written = system_entry_serves(handler.entry_name, entry.mime_types) ? remove_entry(path)
                                                                           : write_file(path, render(entry));
  if (!written) return fail("can't register the link schemes: " + written.error().message);

  g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new(handler.entry_name.c_str());
  if (info == nullptr)
    return fail("can't register the link schemes: " + path.string() + " is not a usable desktop entry");

  if (auto made = make_default_handler(handler.entry_name, entry.mime_types); !made)
    return fail("can't make " + handler.entry_name + " the handler of its links: " + made.error().message);
  return {};
}

}  // namespace shell::desktop
