// Opening and revealing through the desktop: a private session bus and
// private XDG folders whose only application records its arguments, made
// the default handler for web links and folders.

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/opener/opener.h"
#include "platform/test_bus/private_bus.h"

namespace {

// Set once by the environment's SetUp, read by every test, and removed whole in TearDown.
std::string scratch_dir;   // the private XDG folders live here
std::string record_path;   // one line per argument the recorder received

// The stream is a temporary, so the file is written and closed before its mode changes; the
// recorder script gets 0755 this way.
void write_file(const std::string& path, const std::string& text, int mode = 0644) {
  std::ofstream(path) << text;
  g_chmod(path.c_str(), mode);
}

class PrivateDesktop : public testing::Environment {
 public:
  void SetUp() override {
    // A fresh folder for each run, so the XDG settings below never touch the user's own.
    char* dir = g_dir_make_tmp("opener-test-XXXXXX", nullptr);
    ASSERT_NE(dir, nullptr);
    scratch_dir = dir;
    g_free(dir);
    for (const char* sub : {"/config", "/data", "/data/applications", "/folder"}) {
      g_mkdir_with_parents((scratch_dir + sub).c_str(), 0700);
    }
    record_path = scratch_dir + "/record.txt";
    // The script appends each argument on its own line, so one line in the record means exactly
    // one argument arrived, whatever characters it holds.
    write_file(scratch_dir + "/record", "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done >> '" + record_path + "'\n",
               0755);
    // The %u field code passes a single URL, and the MimeType list declares the schemes and the
    // folder type the recorder handles.
    write_file(scratch_dir + "/data/applications/recorder.desktop",
               "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + scratch_dir +
                   "/record %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/"
                   "mailto;inode/directory;\n");
    // Makes the recorder the default for those same types, so GIO picks it without asking.
    write_file(scratch_dir + "/config/mimeapps.list",
               "[Default Applications]\nx-scheme-handler/http=recorder.desktop\nx-scheme-handler/https=recorder."
               "desktop\nx-scheme-handler/mailto=recorder.desktop\ninode/directory=recorder.desktop\n");
    write_file(scratch_dir + "/folder/item.txt", "x");
    // Pointing both data variables at the scratch folder hides every system-wide application and
    // leaves the recorder as the only candidate.
    g_setenv("XDG_CONFIG_HOME", (scratch_dir + "/config").c_str(), TRUE);
    g_setenv("XDG_DATA_HOME", (scratch_dir + "/data").c_str(), TRUE);
    g_setenv("XDG_DATA_DIRS", (scratch_dir + "/data").c_str(), TRUE);
    // With no current desktop name, no desktop-specific mimeapps list is consulted, so only the
    // file above decides.
    g_unsetenv("XDG_CURRENT_DESKTOP");

    ASSERT_FALSE(test_bus::start_private_bus(/*export_address=*/true).empty()) << "dbus-daemon did not start";
  }
  void TearDown() override {
    if (!scratch_dir.empty()) std::filesystem::remove_all(scratch_dir);
  }
};
// Registered during static initialisation, so SetUp runs once before any test and TearDown runs
// after the last one; gtest owns the object.
testing::Environment* const private_desktop = testing::AddGlobalTestEnvironment(new PrivateDesktop);

using test_bus::spin_until;

// Gives no lines when the record file does not exist yet, which is how the tests tell that nothing
// has launched.
std::vector<std::string> recorded() {
  std::vector<std::string> lines;
  std::ifstream in(record_path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs one command and waits for its answer.
std::expected<opener::Json, std::string> run(std::string_view command, const opener::Json& args,
                                             opener::Scopes scopes = {}) {
  // Refusals complete inside run_command and desktop work completes later on the main context, so
  // the spinning below covers both.
  std::optional<std::expected<opener::Json, std::string>> answer;
  opener::run_command(command, args, scopes, [&](std::expected<opener::Json, std::string> result) {
    answer = std::move(result);
  });
  EXPECT_TRUE(spin_until([&] { return answer.has_value(); }));
  // If spinning gives up before an answer arrives, the call is reported as the error "no answer"
  // instead of throwing from value().
  return answer.value_or(std::unexpected(std::string("no answer")));
}

acl::ScopeLists default_scope() {
  acl::ScopeLists lists;
  for (const char* url : {"mailto:*", "tel:*", "http://*", "https://*"}) lists.allow.push_back(opener::Json{{"url", url}});
  return lists;
}

class Launch : public testing::Test {
 protected:
  // Each test starts with no record file, so recorded() shows only that test's own launches.
  void SetUp() override { std::remove(record_path.c_str()); }
};

TEST_F(Launch, AllowedUrlReachesTheDefaultHandlerAsOneVerbatimArgument) {
  const auto scope = default_scope();
  const acl::ScopeLists* scopes[] = {&scope};
  // Shell syntax in the URL must arrive as plain text in one argument.
  const auto answer = run("open_url", {{"url", "HTTPS://Example.COM/a;$(touch x)'q'|y"}}, scopes);
  ASSERT_TRUE(answer.has_value()) << answer.error();
  EXPECT_EQ(*answer, nullptr);
  // The launch is a separate process that writes later, so the test waits for the first line
  // instead of reading at once.
  ASSERT_TRUE(spin_until([] { return !recorded().empty(); }));
  // The expected form has the scheme and host lowercased, the space percent-encoded, and the shell
  // characters passed through untouched on a single line.
  EXPECT_EQ(recorded(), std::vector<std::string>{"https://example.com/a;$(touch%20x)'q'|y"});
}

TEST_F(Launch, RefusalsAndBadArgumentsLaunchNothing) {
  const auto scope = default_scope();
  const acl::ScopeLists* scopes[] = {&scope};
  struct Case {
    const char* command;
    opener::Json args;
    const char* error;
  };
  const Case cases[] = {
      {"open_url", {{"url", "file:///etc/passwd"}}, "Not allowed to open url file:///etc/passwd"},
      {"open_url", {{"url", "javascript:alert(1)"}}, "Not allowed to open url javascript:alert(1)"},
      {"open_url", {{"url", "https://x/"}, {"with", "firefox"}}, "Opening with a named program is not supported"},
      {"open_url", {{"url", 7}}, "open_url needs \"url\", a text"},
      {"open_url", opener::Json::array(), "The arguments must be an object"},
      {"reveal_item_in_dir", {{"path", "relative/item.txt"}}, "The path to reveal must be absolute"},
      {"reveal_item_in_dir", {{"path", ""}}, "The path to reveal must be absolute"},
      {"reveal_item_in_dir", {{"path", std::string("/tmp\0/x", 7)}}, "The path to reveal must be absolute"},
      {"reveal_item_in_dir", {{"path", "/no/such/item"}}, "No such file or folder: /no/such/item"},
      {"reveal_item_in_dir", {{"paths", opener::Json::array()}}, "reveal_item_in_dir needs \"path\", a text"},
      {"open_path", {{"path", "/"}}, "Unknown opener command: open_path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    const auto answer = run(c.command, c.args, scopes);
    ASSERT_FALSE(answer.has_value());
    // rfind at position 0 succeeds only when the error starts with the expected text, so messages
    // may carry more detail after it.
    EXPECT_EQ(answer.error().rfind(c.error, 0), 0u) << answer.error();
  }
  // A launch is a process of its own that records later: one allowed link
  // opened after the refusals and recorded shows that their moment has passed.
  ASSERT_TRUE(run("open_url", {{"url", "https://example.com/after"}}, scopes));
  ASSERT_TRUE(spin_until([] { return !recorded().empty(); }));
  // Exactly one line means none of the refused calls launched anything.
  EXPECT_EQ(recorded(), std::vector<std::string>{"https://example.com/after"});
}

// A file manager of the test's own on a second connection.
struct FileManager {
  GDBusConnection* bus = nullptr;
  guint object = 0;
  guint name = 0;
  bool owned = false;
  // The URIs received by ShowItems, in call order.
  std::vector<std::string> shown;

  FileManager() {
    // Opens its own message-bus client connection to the address in DBUS_SESSION_BUS_ADDRESS,
    // separate from any other connection.
    bus = g_dbus_connection_new_for_address_sync(
        g_getenv("DBUS_SESSION_BUS_ADDRESS"),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    // Static, so it is parsed once and shared by every FileManager; the vtable must outlive the
    // registration, and static storage ensures that.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        R"(<node><interface name="org.freedesktop.FileManager1"><method name="ShowItems">
             <arg type="as" direction="in"/><arg type="s" direction="in"/></method></interface></node>)",
        nullptr);
    static const GDBusInterfaceVTable vtable{
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           GDBusMethodInvocation* invocation, gpointer data) {
          GVariantIter* uris = nullptr;
          const char* startup = nullptr;
          // The signature unpacks the URI list and the startup id; &s borrows the string from
          // parameters instead of copying it.
          g_variant_get(parameters, "(as&s)", &uris, &startup);
          // Each borrowed URI is copied into shown, since it is only valid while parameters lives.
          for (const char* uri = nullptr; g_variant_iter_loop(uris, "&s", &uri);) {
            static_cast<FileManager*>(data)->shown.emplace_back(uri);
          }
          g_variant_iter_free(uris);
          // An empty reply completes the call for the caller.
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr, nullptr, {}};
    // this is the user data for method calls, so the object must stay at its address for as long
    // as it is registered.
    object = g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable,
                                               this, nullptr, nullptr);
    name = g_bus_own_name_on_connection(
        bus, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer data) { static_cast<FileManager*>(data)->owned = true; }, nullptr,
        this, nullptr);
    // Waits for the name-acquired callback, so a reveal started after construction finds the name
    // already owned.
    EXPECT_TRUE(spin_until([this] { return owned; }));
  }
  // Releases in reverse order: the name first, then the object, then the connection itself.
  ~FileManager() {
    g_bus_unown_name(name);
    g_dbus_connection_unregister_object(bus, object);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
};

TEST_F(Launch, RevealAsksTheFileManagerElseOpensTheFolder) {
  const std::string item = scratch_dir + "/folder/item.txt";
  {
    FileManager manager;
    const auto answer = run("reveal_item_in_dir", {{"path", item}});
    ASSERT_TRUE(answer.has_value()) << answer.error();
    // run has returned with success, and shown already holds the item as a file URI.
    EXPECT_EQ(manager.shown, std::vector<std::string>{"file://" + item});
  }
  // An empty record shows that the fallback to the folder handler was not taken while a file
  // manager was present.
  EXPECT_TRUE(recorded().empty());

  // No file manager on the bus: the folder opens with the default handler
  // (which GIO hands a local folder as its path).
  const auto answer = run("reveal_item_in_dir", {{"path", item}});
  ASSERT_TRUE(answer.has_value()) << answer.error();
  ASSERT_TRUE(spin_until([] { return !recorded().empty(); }));
  // The recorder receives the containing folder, not the item itself.
  EXPECT_EQ(recorded(), std::vector<std::string>{scratch_dir + "/folder"});
}

}  // namespace
