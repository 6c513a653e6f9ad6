// The service against the stand-in notification server on a private session
// bus: what reaches the server, what comes back, and what happens without
// a server.

#include <gio/gio.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/notification/options.h"
#include "platform/notification/tests/test_support.h"

namespace notification {
namespace {

using testing_support::run;
using testing_support::spin_until;

constexpr const char* server_name = "org.freedesktop.Notifications";

// Initialised when the program starts, so it runs before any test body and before the first call
// to session_bus() makes its cached connection.
const std::string private_bus = test_bus::start_private_bus(/*export_address=*/true);

GDBusConnection* session_bus() {
  // The connection is made once, on the first call, and kept for the whole run; errors are
  // dropped, so it is null if no session bus could be reached.
  static GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  return bus;
}

// Asks the bus daemon whether any connection owns server_name; a failed call or a 5000 ms timeout
// leaves owned FALSE and counts as "not on the bus".
bool server_is_on_bus() {
  GVariant* reply = g_dbus_connection_call_sync(session_bus(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", server_name),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  gboolean owned = FALSE;
  if (reply != nullptr) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  return owned;
}

// The stand-in server as a child process, with its record file.
struct StandInServer {
  // A random suffix gives each server in a run its own record file under the temp directory, and
  // the server appends to it.
  std::filesystem::path record = std::filesystem::temp_directory_path() /
                                 ("notification-record-" + std::to_string(g_random_int()) + ".jsonl");
  GSubprocess* process = nullptr;

  // When markup is false, the nullptr in the third slot ends argv early, so the server gets only
  // the record path; waiting for "ready" means the name is owned before any test call goes out.
  explicit StandInServer(bool markup) {
    GError* error = nullptr;
    const char* argv[] = {STAND_IN_SERVER, record.c_str(), markup ? "--markup" : nullptr, nullptr};
    process = testing_support::spawn_tied(argv, &error);
    EXPECT_NE(process, nullptr) << error->message;
    EXPECT_EQ(testing_support::first_line(process), "ready");
  }
  // Removing the record and waiting for the name to be released keeps the next test clean: the
  // server takes the name with DO_NOT_QUEUE and quits if it is still held, and the no-server test
  // checks that it is free.
  ~StandInServer() {
    g_subprocess_send_signal(process, SIGTERM);
    g_subprocess_wait(process, nullptr, nullptr);
    g_object_unref(process);
    std::filesystem::remove(record);
    // The bus lets go of the name a moment after the process ends.
    spin_until([] { return !server_is_on_bus(); });
  }

  // Rereads the whole record on each call, one JSON value per line, oldest first; a missing or
  // empty file gives an empty list, and spin_until loops call this repeatedly until a line
  // appears.
  std::vector<Json> calls() const {
    std::vector<Json> lines;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
  }

  // Calls the test-only interface synchronously with a 5000 ms timeout; an ASSERT failure here
  // only returns from this helper, not from the calling test.
  void call(const char* method, GVariant* parameters) const {
    GVariant* reply = g_dbus_connection_call_sync(session_bus(), server_name, "/org/freedesktop/Notifications",
                                                  "org.sorbenta.StandInNotifications", method, parameters, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    ASSERT_NE(reply, nullptr);
    g_variant_unref(reply);
  }
};

// Adds now plus usec_from_now microseconds to the Unix epoch to get an absolute UTC time; 300 *
// 1000 gives a time 0.3 seconds ahead, written as ISO 8601 text.
std::string iso_time_in(gint64 usec_from_now) {
  GDateTime* when = g_date_time_new_from_unix_utc(0);
  GDateTime* later = g_date_time_add(when, g_get_real_time() + usec_from_now);
  char* text = g_date_time_format_iso8601(later);
  std::string out = text;
  g_free(text);
  g_date_time_unref(later);
  g_date_time_unref(when);
  return out;
}

TEST(NotificationService, NotifyReachesTheServerAndAnActionComesBack) {
  StandInServer server(/*markup=*/true);
  auto service = make_service(nullptr, "Sorbenta", "/opt/sorbenta/icon.png");
  std::vector<Json> shown, performed;
  add_listener(*service, "notification", [&](const Json& payload) { shown.push_back(payload); });
  add_listener(*service, "actionPerformed", [&](const Json& payload) { performed.push_back(payload); });

  ASSERT_TRUE(run(*service, "register_action_types",
                  {{"types", {{{"id", "reply"}, {"actions", {{{"id", "open"}, {"title", "Open"}},
                                                              {{"id", "later"}, {"title", "Later"}}}}}}}}));
  ASSERT_TRUE(run(*service, "create_channel", {{"id", "low"}, {"name", "Low"}, {"importance", 2}}));
  const Json options{{"id", 7},          {"title", "Ann <wrote>"}, {"body", "a <b>&c</b>"},
                     {"actionTypeId", "reply"}, {"channelId", "low"},    {"silent", true},
                     {"extra", {{"conversation", "42"}}}};
  // notify answers with a null JSON value on success, which the next two lines check.
  const auto answer = run(*service, "notify", {{"options", options}});
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, nullptr);

  const auto calls = server.calls();
  ASSERT_EQ(calls.size(), 1u);
  const Json& call = calls[0];
  EXPECT_EQ(call["app_name"], "Sorbenta");
  // An icon given as an absolute path reaches the server as a file URI, while a name such as
  // "sorbenta" in the next test passes through unchanged.
  EXPECT_EQ(call["app_icon"], "file:///opt/sorbenta/icon.png");
  // The summary keeps its angle brackets; only the body is escaped, because this server advertises
  // body-markup.
  EXPECT_EQ(call["summary"], "Ann <wrote>");
  EXPECT_EQ(call["body"], "a &lt;b&gt;&amp;c&lt;/b&gt;");  // the server reads markup
  // The two actions of the registered type "reply" are flattened into key and title pairs, in
  // order.
  EXPECT_EQ(call["actions"], (Json{"open", "Open", "later", "Later"}));
  // The channel "low" created with importance 2 gives urgency 0, and silent adds suppress-sound;
  // with no channel and no silent flag the next test sees urgency 1 alone.
  EXPECT_EQ(call["hints"], (Json{{"urgency", 0}, {"suppress-sound", true}}));
  EXPECT_EQ(call["replaces_id"], 0);
  EXPECT_EQ(call["expire_timeout"], -1);
  // The "notification" listener and get_active both give back the options exactly as passed to
  // notify.
  EXPECT_EQ(shown, std::vector<Json>{options});
  EXPECT_EQ(run(*service, "get_active", Json::object()).value(), Json{options});

  // The id in the record is the one the server assigned, not 7; the server echoes it in
  // ActionInvoked, and the service maps it back to the options.
  server.call("InvokeAction", g_variant_new("(us)", call["id"].get<guint32>(), "open"));
  ASSERT_TRUE(spin_until([&] { return !performed.empty(); }));
  EXPECT_EQ(performed[0], (Json{{"actionId", "open"}, {"notification", options}}));

  // The same id again replaces the shown notification on the server.
  ASSERT_TRUE(run(*service, "notify", {{"options", {{"id", 7}, {"title", "Again"}}}}));
  // Sending id 7 again makes the second Notify carry the server id from the first call, so the
  // server replaces that notification rather than adding one.
  EXPECT_EQ(server.calls().at(1)["replaces_id"], call["id"]);
}

TEST(NotificationService, PlainServerGetsTheBodyAsItIsAndTheDefaultIcon) {
  StandInServer server(/*markup=*/false);
  auto service = make_service(session_bus(), "Sorbenta", "sorbenta");
  // batch sends one Notify per entry, in order; the second entry's own icon overrides the
  // service's default icon.
  ASSERT_TRUE(run(*service, "batch", {{"notifications", {{{"title", "one"}, {"body", "x < y & z"}},
                                                          {{"title", "two"}, {"icon", "mail-unread"}}}}}));
  const auto calls = server.calls();
  ASSERT_EQ(calls.size(), 2u);
  // Without body-markup among the server's capabilities, the body goes out unescaped, "<" and "&"
  // included.
  EXPECT_EQ(calls[0]["body"], "x < y & z");
  EXPECT_EQ(calls[0]["app_icon"], "sorbenta");
  EXPECT_EQ(calls[0]["hints"], (Json{{"urgency", 1}}));
  EXPECT_EQ(calls[1]["app_icon"], "mail-unread");
  EXPECT_EQ(run(*service, "get_active", Json::object()).value().size(), 2u);
}

TEST(NotificationService, ScheduledNotificationIsPendingThenShown) {
  StandInServer server(/*markup=*/false);
  auto service = make_service(nullptr, "Sorbenta", "sorbenta");
  // Scheduled 0.3 seconds ahead, so the checks right after notify run while the notification is
  // still pending.
  const std::string at = iso_time_in(300 * 1000);
  ASSERT_TRUE(run(*service, "notify", {{"options", {{"id", 9}, {"title", "Soon"}, {"schedule", {{"at", at}}}}}}));
  EXPECT_EQ(run(*service, "get_pending", Json::object()).value().size(), 1u);
  // notify has answered, yet nothing has reached the server: the notification waits in the pending
  // list until its time comes.
  EXPECT_TRUE(server.calls().empty());

  ASSERT_TRUE(spin_until([&] { return server.calls().size() == 1; }));
  EXPECT_EQ(server.calls()[0]["summary"], "Soon");
  // The active list can lag behind the server record, so this waits again rather than checking
  // once.
  ASSERT_TRUE(spin_until([&] { return run(*service, "get_active", Json::object()).value().size() == 1; }));
  EXPECT_EQ(run(*service, "get_pending", Json::object()).value(), Json::array());
  // g_date_time_to_unix drops the fraction of a second, so this checks that the showing did not
  // happen before the whole second in which it was scheduled.
  EXPECT_GE(g_get_real_time(), g_date_time_to_unix(g_date_time_new_from_iso8601(at.c_str(), nullptr)) * G_USEC_PER_SEC);
}

TEST(NotificationService, ActiveRecordsFollowRemovalAndTheServerClosing) {
  StandInServer server(/*markup=*/false);
  auto service = make_service(nullptr, "Sorbenta", "sorbenta");
  ASSERT_TRUE(run(*service, "notify", {{"options", {{"id", 3}, {"title", "a"}}}}));
  ASSERT_TRUE(run(*service, "notify", {{"options", {{"id", 4}, {"title", "b"}}}}));
  const auto shown = server.calls();

  // Id 99 was never shown, and remove_active still succeeds; only id 3 leads to a
  // CloseNotification, which becomes the third record line.
  ASSERT_TRUE(run(*service, "remove_active", {{"notifications", {{{"id", 3}}, {{"id", 99}}}}}));
  ASSERT_TRUE(spin_until([&] { return server.calls().size() == 3; }));
  EXPECT_EQ(server.calls()[2], (Json{{"method", "CloseNotification"}, {"id", shown[0]["id"]}}));
  EXPECT_EQ(run(*service, "get_active", Json::object()).value(), (Json{{{"id", 4}, {"title", "b"}}}));

  // The user dismisses the other one on the server.
  server.call("Expire", g_variant_new("(uu)", shown[1]["id"].get<guint32>(), 2u));
  EXPECT_TRUE(spin_until([&] { return run(*service, "get_active", Json::object()).value().empty(); }));
}

TEST(NotificationService, ActionsFromAnotherSenderAreIgnored) {
  StandInServer server(/*markup=*/false);
  auto service = make_service(nullptr, "Sorbenta", "sorbenta");
  std::vector<Json> performed;
  add_listener(*service, "actionPerformed", [&](const Json& payload) { performed.push_back(payload); });
  ASSERT_TRUE(run(*service, "notify", {{"options", {{"id", 1}, {"title", "a"}}}}));
  const guint32 server_id = server.calls()[0]["id"];

  // Another client on the bus forges the server's signal.
  GDBusConnection* forger = g_dbus_connection_new_for_address_sync(
      g_getenv("DBUS_SESSION_BUS_ADDRESS"),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  ASSERT_NE(forger, nullptr);
  g_dbus_connection_emit_signal(forger, nullptr, "/org/freedesktop/Notifications", server_name, "ActionInvoked",
                                g_variant_new("(us)", server_id, "forged"), nullptr);
  // Flushing sends the forged signal before the real one, so if the service accepted it, it would
  // be recorded first and the checks below would fail.
  g_dbus_connection_flush_sync(forger, nullptr, nullptr);
  server.call("InvokeAction", g_variant_new("(us)", server_id, "real"));
  ASSERT_TRUE(spin_until([&] { return !performed.empty(); }));
  // Extra iterations let any signal still queued be dispatched before the count is checked.
  for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
  ASSERT_EQ(performed.size(), 1u);
  EXPECT_EQ(performed[0]["actionId"], "real");
  g_dbus_connection_close_sync(forger, nullptr, nullptr);
  g_object_unref(forger);
}

TEST(NotificationService, NoServerIsAClearErrorAndTheServiceRunsOn) {
  // Needs the name to be free, which holds because each StandInServer destructor waits until the
  // bus has released it.
  ASSERT_FALSE(server_is_on_bus());
  auto service = make_service(nullptr, "Sorbenta", "sorbenta");
  const auto refused = run(*service, "notify", {{"options", {{"title", "nobody listens"}}}});
  ASSERT_FALSE(refused);
  // rfind with position 0 checks that the error starts with the prefix; the bus error text after
  // it is left open.
  EXPECT_EQ(refused.error().rfind("No notification server on the session bus: ", 0), 0u) << refused.error();
  EXPECT_EQ(run(*service, "get_active", Json::object()).value(), Json::array());

  StandInServer server(/*markup=*/false);
  // Starting a server afterwards lets the same service notify successfully, so a refusal does not
  // leave it broken.
  EXPECT_TRUE(run(*service, "notify", {{"options", {{"title", "now someone does"}}}}));
  EXPECT_EQ(server.calls().size(), 1u);
}

TEST(NotificationService, ActiveRecordsAreBoundedByForgettingTheOldest) {
  StandInServer server(/*markup=*/false);
  auto service = make_service(nullptr, "Sorbenta", "sorbenta");
  // Sends max_active + 1 notifications with ids 1000 to 1000 + max_active; with max_active 3, ids
  // 1000 to 1003 go out and 1001 to 1003 stay active, oldest first.
  for (std::size_t i = 0; i <= max_active; ++i) {
    ASSERT_TRUE(run(*service, "notify", {{"options", {{"id", 1000 + i}, {"title", "n"}}}}));
  }
  const Json active = run(*service, "get_active", Json::object()).value();
  ASSERT_EQ(active.size(), max_active);
  EXPECT_EQ(active.front()["id"], 1001);
  EXPECT_EQ(active.back()["id"], 1000 + max_active);
}

TEST(NotificationService, CallsInFlightAreAnsweredWhenTheServiceGoes) {
  StandInServer server(/*markup=*/false);
  auto service = make_service(nullptr, "Sorbenta", "sorbenta");
  std::optional<std::expected<Json, std::string>> answer;
  // The command is started without waiting, so the service is destroyed while the answer is still
  // outstanding; the callback must still run, with the closing error.
  run_command(*service, "notify", {{"options", {{"title", "t"}}}},
              [&](std::expected<Json, std::string> result) { answer = std::move(result); });
  service.reset();
  ASSERT_TRUE(spin_until([&] { return answer.has_value(); }));
  ASSERT_FALSE(*answer);
  EXPECT_EQ(answer->error(), "The notification service has been closed");
}

}  // namespace
}  // namespace notification
