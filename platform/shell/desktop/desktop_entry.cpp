/*
 * Builds the desktop entry files that start this executable. exec_argument quotes one Exec
 * argument and exec_program does the same for the resolved executable path. render joins the
 * fields into key file text, and write_file creates the parent folders and hands the text to
 * update_file.
 */
#include "platform/shell/desktop/desktop_entry.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <system_error>

#include "platform/shell/desktop/file_update.h"
#include "platform/text/utf8.h"

namespace shell::desktop {

Result<std::string> exec_argument(std::string_view argument) {
  if (!text::is_valid_utf8(argument)) {
    return fail("the path is not valid UTF-8 and can't be written to a desktop entry");
  }
  // Worked example: the argument a\b% becomes "a\\\\b%%", with the quotes included.
  std::string quoted = "\"";
  for (char c : argument) {
    const auto byte = static_cast<unsigned char>(c);
    // Tab and newline fall here too; bytes of 0x80 and above, already checked as UTF-8, pass
    // through unchanged.
    if (byte < 0x20 || byte == 0x7f) {
      return fail("the path holds a control character and can't be written to a desktop entry");
    }
    switch (c) {
      case '"':
      case '`':
      case '$':
        quoted += '\\';
        quoted += c;
        break;
      case '\\':
        // Quoting escapes the backslash, then the string-value escape doubles
        // both backslashes.
        quoted += "\\\\\\\\";
        break;
      case '%':
        quoted += "%%";
        break;
      default:
        quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

Result<std::string> exec_program() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fail("can't find the running executable: " + error.message());
  return exec_argument(path.string());
}

std::string render(const DesktopEntry& entry) {
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + entry.name + "\nExec=";
  // Arguments are joined by single spaces, so each one must already be quoted.
  for (std::size_t i = 0; i < entry.exec.size(); ++i) {
    if (i > 0) text += ' ';
    text += entry.exec[i];
  }
  text += "\nTerminal=false\n";
  if (entry.no_display) text += "NoDisplay=true\n";
  if (!entry.mime_types.empty()) {
    text += "MimeType=";
    // Each type is followed by ';', for example "x-scheme-handler/a;x-scheme-handler/b;".
    for (const auto& type : entry.mime_types) text += type + ";";
    text += "\n";
  }
  return text;
}

Result<> write_file(const std::filesystem::path& path, std::string_view content) {
  const auto folder = path.parent_path().string();
  // Succeeds when the folder already exists; errno is read at once, before another call can change
  // it.
  if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
    return fail("can't create the folder " + folder + ": " + g_strerror(errno));
  }
  // Both unchanged and written results count as success.
  if (auto updated = update_file(path, content); !updated) return std::unexpected(updated.error());
  return {};
}

}  // namespace shell::desktop
