/*
 * Decides whether the desktop entry an installed program brings already starts the running
 * executable for every given MIME type, and removes per-user entries. The short overload of
 * system_entry_serves collects the executable's path and GLib's system data folders and passes
 * them to the folder-list overload. That overload judges only the first folder holding the entry,
 * through starts_program_for.
 */
#include "platform/shell/desktop/system_entry.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <system_error>
#include <vector>

namespace shell::desktop {
namespace {

bool starts_program_for(const std::filesystem::path& entry, const std::filesystem::path& program,
                        std::span<const std::string> mime_types) {
  g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_filename(entry.c_str());
  // A hidden entry counts as not serving, as a desktop would not show it.
  if (info == nullptr || g_desktop_app_info_get_is_hidden(info)) return false;
  // The Exec key's first argument, unquoted (GIO's own executable stops at the
  // first space, quoted or not).
  g_autofree char* exec = g_desktop_app_info_get_string(info, "Exec");
  g_auto(GStrv) arguments = nullptr;
  // Shell-style parsing strips the quotes from the program path, so only arguments[0] is compared.
  if (exec == nullptr || !g_shell_parse_argv(exec, nullptr, &arguments, nullptr)) return false;
  g_autofree char* found = g_find_program_in_path(arguments[0]);
  std::error_code error;
  // equivalent compares the files themselves, so a symlink or another spelling of the same path
  // matches; an error such as a missing file gives false.
  if (found == nullptr || !std::filesystem::equivalent(found, program, error)) return false;
  g_auto(GStrv) types = g_desktop_app_info_get_string_list(info, "MimeType", nullptr);
  for (const auto& type : mime_types) {
    // Every requested type must be listed; an entry with no MimeType key fails unless no types are
    // asked for.
    if (types == nullptr || !g_strv_contains(types, type.c_str())) return false;
  }
  return true;
}

}  // namespace

bool system_entry_serves(std::span<const std::string> data_folders, const std::string& entry_name,
                         const std::filesystem::path& program, std::span<const std::string> mime_types) {
  for (const auto& folder : data_folders) {
    const auto entry = std::filesystem::path(folder) / "applications" / entry_name;
    std::error_code error;
    // The first folder holding the file decides even when its entry doesn't serve; later folders
    // are never checked.
    if (std::filesystem::exists(entry, error)) return starts_program_for(entry, program, mime_types);
  }
  return false;
}

bool system_entry_serves(const std::string& entry_name, std::span<const std::string> mime_types) {
  std::error_code error;
  // The kernel's link to the running executable, already resolved; if it can't be read, the entry
  // is taken as not serving.
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return false;
  std::vector<std::string> folders;
  for (const char* const* folder = g_get_system_data_dirs(); *folder != nullptr; ++folder) folders.emplace_back(*folder);
  return system_entry_serves(folders, entry_name, program, mime_types);
}

Result<> remove_entry(const std::filesystem::path& path) {
  std::error_code error;
  // With an error_code, remove reports an absent file as false with no error, so a missing entry
  // is no failure.
  std::filesystem::remove(path, error);
  if (error) return fail("can't remove " + path.string() + ": " + error.message());
  return {};
}

}  // namespace shell::desktop
