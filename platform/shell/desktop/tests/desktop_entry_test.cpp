// Exec lines of our desktop entries must give back the executable's path
// exactly when a desktop reads them, whatever characters the path holds.

#include "platform/shell/desktop/desktop_entry.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using shell::desktop::DesktopEntry;
using shell::desktop::exec_argument;
using shell::desktop::render;

// What a desktop does with the Exec key: read it as a string value, expand
// the field codes ("%%" is a literal '%', "%u" the link) and split the rest
// the way a shell would.
std::vector<std::string> launch_arguments(const std::string& entry_text, const std::string& link) {
  GKeyFile* file = g_key_file_new();
  EXPECT_TRUE(g_key_file_load_from_data(file, entry_text.c_str(), entry_text.size(), G_KEY_FILE_NONE, nullptr));
  gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
  g_key_file_free(file);
  std::string expanded;
  for (const char* c = exec; c != nullptr && *c != '\0'; ++c) {
    if (*c == '%' && c[1] == '%') {
      expanded += '%';
      ++c;
    } else if (*c == '%' && c[1] == 'u') {
      gchar* quoted = g_shell_quote(link.c_str());
      expanded += quoted;
      g_free(quoted);
      ++c;
    } else {
      expanded += *c;
    }
  }
  g_free(exec);
  gchar** argv = nullptr;
  std::vector<std::string> arguments;
  if (g_shell_parse_argv(expanded.c_str(), nullptr, &argv, nullptr)) {
    for (gchar** argument = argv; *argument != nullptr; ++argument) arguments.emplace_back(*argument);
    g_strfreev(argv);
  }
  return arguments;
}

TEST(DesktopEntry, ExecLineGivesBackThePathAndTheLinkAsOneArgument) {
  const char* paths[] = {
      "/usr/bin/sorbenta",
      "/opt/My Apps/sorbenta",
      "/home/a\"b/`id`/$HOME/sorbenta",
      "/tmp/back\\slash/sor;benta&x|y",
      "/tmp/100%u/%%/sorbenta",
      "/tmp/'single'/é/sorbenta",
  };
  const std::string link = "sorbenta://inbox/42?x=1&y=$(id)";
  for (const char* path : paths) {
    auto quoted = exec_argument(path);
    ASSERT_TRUE(quoted) << path;
    const std::string text = render(DesktopEntry{.name = "Sorbenta", .exec = {*quoted, "%u"}, .mime_types = {},
                                                 .no_display = true});
    EXPECT_EQ(launch_arguments(text, link), (std::vector<std::string>{path, link})) << text;
  }
}

TEST(DesktopEntry, PathsADesktopEntryCantCarryAreRefused) {
  EXPECT_FALSE(exec_argument("/tmp/new\nline/sorbenta"));
  EXPECT_FALSE(exec_argument("/tmp/tab\t/sorbenta"));
  EXPECT_FALSE(exec_argument("/tmp/\xff\xfe/sorbenta"));
}

}  // namespace
