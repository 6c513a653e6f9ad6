// The commands that need no server: argument checks, the answers of the
// permission queries, and the records with their limits. The service here
// never reaches a bus: every call below is answered before it would.

#include <gtest/gtest.h>

#include "platform/notification/options.h"
#include "platform/notification/tests/test_support.h"

namespace notification {
namespace {

using testing_support::run;

// Built without a bus; every command in these tests answers before one would be needed.
std::shared_ptr<Service> offline_service() { return make_service(nullptr, "Sorbenta", "sorbenta"); }

TEST(NotificationCommands, PermissionQueriesAnswerGranted) {
  auto service = offline_service();
  EXPECT_EQ(run(*service, "is_permission_granted", Json::object()).value(), true);
  for (const char* command : {"request_permission", "permission_state", "check_permissions"}) {
    EXPECT_EQ(run(*service, command, Json::object()).value(), "granted") << command;
  }
}

// Each case names the start of the expected answer, checked by rfind at position 0; a null error
// means the call must succeed.
TEST(NotificationCommands, MalformedArgumentsAnswerAClearError) {
  auto service = offline_service();
  struct Case {
    const char* command;
    Json args;
    const char* error;  // the start of the answer
  };
  // The length is given explicitly so the NUL byte stays inside the string.
  const std::string nul_title("a\0b", 3);
  // One byte over the short-text limit: 1025 bytes.
  const std::string long_title(max_short_text_bytes + 1, 'x');
  Json deep = Json::object();
  // 100 wraps around an empty object give 101 levels, past the nesting limit of 32.
  for (int i = 0; i < 100; ++i) deep = Json{{"a", deep}};
  const Case cases[] = {
      {"notify", Json::object(), "notify needs \"options\""},
      {"notify", Json::array(), "notify needs \"options\""},
      {"notify", {{"options", "text"}}, "A notification must be an object"},
      {"notify", {{"options", Json::object()}}, "\"title\" must be a text"},
      {"notify", {{"options", {{"title", 5}}}}, "\"title\" must be a text"},
      {"show", {{"options", {{"title", nul_title}}}}, "\"title\" must be a UTF-8 text without NUL"},
      {"notify", {{"options", {{"title", long_title}}}}, "\"title\" must be a text of at most 1024 bytes"},
      {"notify", {{"options", {{"title", "t"}, {"id", 2147483648LL}}}}, "\"id\" must be a whole number"},
      {"notify", {{"options", {{"title", "t"}, {"id", -2147483649LL}}}}, "\"id\" must be a whole number"},
      {"notify", {{"options", {{"title", "t"}, {"id", 1.5}}}}, "\"id\" must be a whole number"},
      {"notify", {{"options", {{"title", "t"}, {"silent", "yes"}}}}, "\"silent\" must be true or false"},
      {"notify", {{"options", {{"title", "t"}, {"icon", "https://x/i.png"}}}}, "\"icon\" must be a theme name"},
      {"notify", {{"options", {{"title", "t"}, {"icon", "icons/i.png"}}}}, "\"icon\" must be a theme name"},
      {"notify", {{"options", {{"title", "t"}, {"extra", 1}}}}, "\"extra\" must be an object"},
      {"notify", {{"options", {{"title", "t"}, {"extra", deep}}}}, "\"extra\" must be an object"},
      {"notify", {{"options", {{"title", "t"}, {"schedule", {{"every", "day"}}}}}}, "\"schedule\" must be"},
      {"notify", {{"options", {{"title", "t"}, {"schedule", {{"at", "tomorrow"}}}}}}, "\"schedule.at\" must be"},
      {"batch", {{"notifications", {{{"title", "ok"}}, {{"body", "no title"}}}}}, "\"title\" must be a text"},
      {"batch", {{"notifications", Json::array()}}, nullptr},
      {"batch", {{"notifications", "x"}}, "batch needs \"notifications\""},
      {"cancel", {{"notifications", {"1"}}}, "\"id\" must be a whole number"},
      {"cancel", Json::object(), "\"notifications\" must be a list of ids"},
      {"remove_active", {{"notifications", {1}}}, "\"notifications\" must be a list of {id} objects"},
      {"register_action_types", {{"types", {{{"id", ""}, {"actions", Json::array()}}}}}, "\"id\" must be a non-empty"},
      {"register_action_types", {{"types", {{{"id", "t"}, {"actions", {{{"id", "a"}}}}}}}}, "\"title\" must be a text"},
      {"register_action_types", {{"types", {{{"id", "t"}}}}}, "\"actions\" must be a list"},
      {"create_channel", {{"id", "c"}}, "\"name\" must be a text"},
      {"create_channel", {{"id", "c"}, {"name", "C"}, {"importance", 9}}, "\"importance\" must be a whole number from 0 to 5"},
      {"create_channel", {{"id", "c"}, {"name", "C"}, {"sound", "../ring.oga"}}, "\"sound\" must be a theme name"},
      {"delete_channel", {{"id", 3}}, "\"id\" must be a text"},
      {"register_listener", {{"event", "actionPerformed"}}, "register_listener is served by the page bridge"},
      {"open_url", Json::object(), "Unknown notification command: open_url"},
  };
  // SCOPED_TRACE labels each failure with its command and up to 120 characters of arguments.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump().substr(0, 120));
    const auto answer = run(*service, c.command, c.args);
    if (c.error == nullptr) {
      EXPECT_TRUE(answer.has_value()) << answer.error();
      continue;
    }
    ASSERT_FALSE(answer.has_value()) << *answer;
    EXPECT_EQ(answer.error().rfind(c.error, 0), 0u) << answer.error();
  }
  // Nothing was kept from the refused calls.
  EXPECT_EQ(run(*service, "get_pending", Json::object()).value(), Json::array());
  EXPECT_EQ(run(*service, "list_channels", Json::object()).value(), Json::array());
}

// Creating under a kept id replaces that channel, and deleting an unknown id still succeeds.
TEST(NotificationCommands, ChannelsAreKeptReplacedDeletedAndBounded) {
  auto service = offline_service();
  const Json full{{"id", "news"}, {"name", "News"},   {"description", "d"}, {"importance", 4},
                  {"visibility", -1}, {"lights", true}, {"lightColor", "#ff0000"}, {"vibration", false},
                  {"sound", "message-new-instant"}};
  // The full channel must come back from list_channels equal to what was sent, every optional
  // member included.
  ASSERT_TRUE(run(*service, "create_channel", full));
  ASSERT_TRUE(run(*service, "create_channel", {{"id", "quiet"}, {"name", "Quiet"}}));
  ASSERT_TRUE(run(*service, "create_channel", {{"id", "quiet"}, {"name", "Quieter"}}));
  EXPECT_EQ(run(*service, "list_channels", Json::object()).value(),
            (Json{full, {{"id", "quiet"}, {"name", "Quieter"}}}));
  ASSERT_TRUE(run(*service, "delete_channel", {{"id", "news"}}));
  ASSERT_TRUE(run(*service, "delete_channel", {{"id", "never-made"}}));
  EXPECT_EQ(run(*service, "list_channels", Json::object()).value().size(), 1u);

  // One channel is left after the deletion, and this loop adds 63 more, reaching 64; the next new
  // id is the 65th and is refused.
  for (std::size_t i = 1; i < max_channels; ++i) {
    ASSERT_TRUE(run(*service, "create_channel", {{"id", "c" + std::to_string(i)}, {"name", "C"}}));
  }
  const auto refused = run(*service, "create_channel", {{"id", "one-more"}, {"name", "C"}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Too many channels (at most 64)");
  // Replacing a kept channel is no new record.
  EXPECT_TRUE(run(*service, "create_channel", {{"id", "quiet"}, {"name", "Q"}}));
}

TEST(NotificationCommands, ScheduledNotificationsArePendingUntilCancelledAndBounded) {
  auto service = offline_service();
  // A date in the year 2999 keeps the timers from firing while the test runs.
  const Json later{{"at", "2999-01-01T00:00:00Z"}};
  ASSERT_TRUE(run(*service, "notify", {{"options", {{"id", 5}, {"title", "Later"}, {"schedule", later}}}}));
  ASSERT_TRUE(run(*service, "batch", {{"notifications", {{{"title", "A"}, {"schedule", later}},
                                                          {{"title", "B"}, {"schedule", later}, {"extra", {{"k", 1}}}}}}}));
  // The checks expect a listing in id order: A and B take service ids from 1 up, below 5, so id 5
  // comes last.
  const Json pending = run(*service, "get_pending", Json::object()).value();
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[2], (Json{{"id", 5}, {"title", "Later"}, {"schedule", later}}));
  EXPECT_EQ(pending[1]["extra"], (Json{{"k", 1}}));
  EXPECT_NE(pending[0]["id"], pending[1]["id"]);  // ids given by the service differ

  // The unknown id 12345 is ignored; cancelling 5 and A's id leaves only B.
  ASSERT_TRUE(run(*service, "cancel", {{"notifications", {5, pending[0]["id"], 12345}}}));
  EXPECT_EQ(run(*service, "get_pending", Json::object()).value(), Json{pending[1]});

  // One pending record remains, and this loop adds 63 under ids 101 to 163, reaching 64; the next,
  // without an id, is refused.
  for (std::size_t i = 1; i < max_pending; ++i) {
    ASSERT_TRUE(run(*service, "notify", {{"options", {{"id", 100 + i}, {"title", "x"}, {"schedule", later}}}}));
  }
  const auto refused = run(*service, "notify", {{"options", {{"title", "x"}, {"schedule", later}}}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Too many scheduled notifications (at most 64)");
  // Scheduling again under a pending id replaces it.
  EXPECT_TRUE(run(*service, "notify", {{"options", {{"id", 101}, {"title", "y"}, {"schedule", later}}}}));
}

// The 64 types registered in one call fill the limit; registering t0 again replaces it without a
// new record, while "new" would be the 65th.
TEST(NotificationCommands, ActionTypesAreBounded) {
  auto service = offline_service();
  Json types = Json::array();
  for (std::size_t i = 0; i < max_action_types; ++i) {
    types.push_back({{"id", "t" + std::to_string(i)}, {"actions", {{{"id", "a"}, {"title", "A"}}}}});
  }
  ASSERT_TRUE(run(*service, "register_action_types", {{"types", types}}));
  EXPECT_TRUE(run(*service, "register_action_types", {{"types", {types[0]}}}));
  const auto refused =
      run(*service, "register_action_types", {{"types", {{{"id", "new"}, {"actions", Json::array()}}}}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Too many action types (at most 64)");
}

// Only "actionPerformed" and "notification" are accepted; another name or an empty function
// returns 0.
TEST(NotificationCommands, ListenersTakeTheTwoEventsOnly) {
  auto service = offline_service();
  EXPECT_NE(add_listener(*service, "actionPerformed", [](const Json&) {}), 0u);
  EXPECT_NE(add_listener(*service, "notification", [](const Json&) {}), 0u);
  EXPECT_EQ(add_listener(*service, "closed", [](const Json&) {}), 0u);
  EXPECT_EQ(add_listener(*service, "notification", nullptr), 0u);
}

TEST(NotificationText, MarkupEscapingAndIconNames) {
  // Already-escaped entities are escaped again, and quotes are left as they are.
  EXPECT_EQ(escape_markup("a <b>&amp;</b> \"q\""), "a &lt;b&gt;&amp;amp;&lt;/b&gt; \"q\"");
  for (const char* name : {"dialog-information", "org.example.App", "mail_new", "x"}) EXPECT_TRUE(is_icon_name(name));
  // Each of these fails the first-character rule or contains a character outside the allowed set.
  for (const char* name : {"", "../x", "a/b", "-x", ".hidden", "a b", "https://x"}) EXPECT_FALSE(is_icon_name(name));
}

}  // namespace
}  // namespace notification
