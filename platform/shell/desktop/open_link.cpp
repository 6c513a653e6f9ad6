// Links handed to the desktop's default handler (the shared part has
// checked their scheme).

#include <gio/gio.h>

#include <string>

#include "platform/shell/desktop/desktop_port.h"

namespace shell::desktop {

void open_with_default_handler(void*, std::string_view url) {
  const std::string uri(url);
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, nullptr, nullptr);
}

}  // namespace shell::desktop
