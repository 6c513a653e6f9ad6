// The link schemes, registered for the user: a desktop entry that starts this
// executable with the link as its one argument (the user's own, or the
// installed program's system entry when that one starts it), made the default
// handler of x-scheme-handler/<scheme> for each scheme.

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <filesystem>

#include "platform/shell/desktop/desktop_entry.h"
#include "platform/shell/desktop/desktop_port.h"
#include "platform/shell/desktop/glib_support.h"
#include "platform/shell/desktop/system_entry.h"

namespace shell::desktop {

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
  for (const auto& type : entry.mime_types) {
    GError* error = nullptr;
    if (!g_app_info_set_as_default_for_type(G_APP_INFO(info), type.c_str(), &error))
      return std::unexpected(from_gerror("can't make " + handler.entry_name + " the handler of " + type, error));
  }
  return {};
}

}  // namespace shell::desktop
