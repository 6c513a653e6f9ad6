#include "platform/shell/desktop/file_update.h"

#include <glib.h>

#include "platform/shell/desktop/glib_support.h"

namespace shell::desktop {

Result<std::optional<std::string>> read_file(const std::filesystem::path& path) {
  gchar* bytes = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path.c_str(), &bytes, &length, &error)) {
    if (g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
      g_error_free(error);
      return std::nullopt;
    }
    return std::unexpected(from_gerror("can't read " + path.string(), error));
  }
  std::string content(bytes, length);
  g_free(bytes);
  return content;
}

Result<FileUpdate> update_file(const std::filesystem::path& path, std::string_view wanted) {
  if (auto current = read_file(path); current && *current == wanted) return FileUpdate::unchanged;
  GError* error = nullptr;
  // A temporary file in the same folder, fsync'd, then renamed over the old
  // one; GLib removes the temporary file when a step fails. The mode is the
  // one of any new file (0666 less the umask).
  if (!g_file_set_contents_full(path.c_str(), wanted.data(), static_cast<gssize>(wanted.size()),
                                static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT |
                                                                   G_FILE_SET_CONTENTS_DURABLE),
                                0666, &error))
    return std::unexpected(from_gerror("can't write " + path.string(), error));
  return FileUpdate::written;
}

}  // namespace shell::desktop
