// Opening URLs and revealing files through GIO: the desktop's default
// handlers and the file manager's bus interface, never a shell.

#include <gio/gio.h>

#include <memory>
#include <string>

#include "platform/opener/opener.h"

namespace opener {
namespace {

constexpr const char* file_manager_name = "org.freedesktop.FileManager1";
constexpr const char* file_manager_path = "/org/freedesktop/FileManager1";
constexpr int file_manager_timeout_ms = 10000;

// Takes ownership of error and frees it; a null error gives "unknown error".
std::string take_message(GError* error) {
  std::string message = error != nullptr ? error->message : "unknown error";
  g_clear_error(&error);
  return message;
}

// done moves to the heap and travels as user data; the callback takes it back into a unique_ptr,
// so it is freed after answering, with null JSON on success.
void launch_default(const std::string& uri, Done done) {
  g_app_info_launch_default_for_uri_async(
      uri.c_str(), nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Done> finish(static_cast<Done*>(data));
        GError* error = nullptr;
        if (g_app_info_launch_default_for_uri_finish(result, &error)) {
          (*finish)(Json(nullptr));
        } else {
          (*finish)(std::unexpected("Failed to open: " + take_message(error)));
        }
      },
      new Done(std::move(done)));
}

// One heap object carried through the async chain of bus lookup, ShowItems and fallback; whichever
// callback is running owns it.
struct Reveal {
  std::string item_uri;
  std::string folder_uri;
  Done done;
};

// The fallback opens the containing folder with the default handler; item_uri is not used on this
// path.
void open_folder(std::unique_ptr<Reveal> reveal) { launch_default(reveal->folder_uri, std::move(reveal->done)); }

// Asks the file manager to show the item, with an empty second argument; any failure, including a
// missing file manager or the 10 second timeout, falls back to opening the folder, so the caller
// never sees that error.
void show_items(GDBusConnection* bus, std::unique_ptr<Reveal> reveal) {
  const char* uris[] = {reveal->item_uri.c_str(), nullptr};
  GVariant* parameters = g_variant_new("(^ass)", uris, "");
  g_dbus_connection_call(
      bus, file_manager_name, file_manager_path, file_manager_name, "ShowItems", parameters, nullptr,
      G_DBUS_CALL_FLAGS_NONE, file_manager_timeout_ms, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Reveal> call(static_cast<Reveal*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply != nullptr) {
          g_variant_unref(reply);
          call->done(Json(nullptr));
          return;
        }
        g_clear_error(&error);
        open_folder(std::move(call));
      },
      reveal.release());
}

}  // namespace

// The scope check comes first, so a refused URL gets the scope error even when "with" is set; the
// launch uses the serialised URL from check_open_url, not the raw text.
void open_url(std::string_view url_text, const std::string* with, Scopes scopes, Done done) {
  auto checked = check_open_url(url_text, scopes);
  if (!checked) return done(std::unexpected(std::move(checked.error())));
  if (with != nullptr) {
    return done(std::unexpected("Opening with a named program is not supported; URLs open with the desktop's "
                                "default handler"));
  }
  launch_default(*checked, std::move(done));
}

void reveal_item_in_dir(std::string_view path, Done done) {
  const std::string text(path);
  // An embedded NUL would cut the C string passed to GIO, and relative paths are refused outright.
  if (text.empty() || text.find('\0') != std::string::npos || !g_path_is_absolute(text.c_str())) {
    return done(std::unexpected("The path to reveal must be absolute: " + text));
  }
  GFile* item = g_file_new_for_path(text.c_str());
  // g_file_query_exists also returns false when the check itself fails, so an unreadable location
  // is reported as missing.
  if (!g_file_query_exists(item, nullptr)) {
    g_object_unref(item);
    return done(std::unexpected("No such file or folder: " + text));
  }
  GFile* parent = g_file_get_parent(item);
  auto reveal = std::make_unique<Reveal>();
  char* uri = g_file_get_uri(item);
  reveal->item_uri = uri;
  g_free(uri);
  // The root has no parent, so the folder to open is then the item itself.
  uri = g_file_get_uri(parent != nullptr ? parent : item);
  reveal->folder_uri = uri;
  g_free(uri);
  reveal->done = std::move(done);
  if (parent != nullptr) g_object_unref(parent);
  g_object_unref(item);

  // If the session bus cannot be reached, the request falls back to opening the folder instead of
  // failing.
  g_bus_get(
      G_BUS_TYPE_SESSION, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Reveal> call(static_cast<Reveal*>(data));
        GDBusConnection* bus = g_bus_get_finish(result, nullptr);
        if (bus == nullptr) return open_folder(std::move(call));
        show_items(bus, std::move(call));
        g_object_unref(bus);
      },
      reveal.release());
}

}  // namespace opener
