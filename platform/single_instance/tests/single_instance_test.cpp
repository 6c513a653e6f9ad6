// Launches of one process, each on a connection of its own to a private
// dbus-daemon, as separate processes would be. A running instance delivers
// hand-overs on a main context of its own; the test iterates it on a thread
// (an instance that answers) or leaves it alone (a stopped instance).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/single_instance/claim_or_hand_over.h"
#include "platform/single_instance/launch_call.h"
#include "platform/test_bus/private_bus.h"

namespace {

namespace si = single_instance;
using namespace std::chrono_literals;

// A bus of the test program's own; each launch connects to it by address.
const std::string bus_address = test_bus::start_private_bus(/*export_address=*/false);

GDBusConnection* connect() {
  GError* error = nullptr;
  auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(bus_address.c_str(), flags, nullptr, nullptr, &error);
  EXPECT_NE(bus, nullptr) << error->message;
  return bus;
}

struct Forwarded {
  std::vector<std::string> arguments;
  std::string working_directory;
  bool operator==(const Forwarded&) const = default;
};

// A process on the bus: its connection, and the main context on which its
// claim delivers second launches.
struct Process {
  GDBusConnection* bus = connect();
  GMainContext* context = g_main_context_new();
  std::mutex mutex;
  std::vector<Forwarded> forwarded;
  std::atomic<bool> stopping = false;
  std::thread loop;
  std::vector<std::shared_ptr<si::Claim>> claims;  // released when the process ends, as at exit
  // Set before answer(): launches are taken but their answers kept, for the
  // test to give or drop (on the loop's thread, as the instance would).
  bool hold_answers = false;
  std::vector<si::LaunchAnswer> held_answers;

  ~Process() {
    stop_answering();
    for (const auto& claim : claims) si::release(*claim);
    // GDBus lets go of a withdrawn object on the context it was exported on.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    g_main_context_unref(context);
  }

  std::vector<Forwarded> seen() {
    std::lock_guard lock(mutex);
    return forwarded;
  }

  std::expected<si::Outcome, std::string> launch(const std::string& identifier, std::vector<std::string> arguments,
                                                 std::chrono::milliseconds bound = 20s) {
    g_main_context_push_thread_default(context);
    auto outcome = si::claim_or_hand_over_on(
        bus, identifier, arguments, "/tmp/launched-here",
        [this](std::vector<std::string> args, std::string directory, si::LaunchAnswer answer) {
          std::lock_guard lock(mutex);
          forwarded.push_back({std::move(args), std::move(directory)});
          if (hold_answers)
            held_answers.push_back(std::move(answer));
          else
            answer();
        },
        bound);
    g_main_context_pop_thread_default(context);
    if (outcome && outcome->claim) claims.push_back(outcome->claim);
    return outcome;
  }

  void answer() {
    stopping = false;
    loop = std::thread([this] {
      g_main_context_push_thread_default(context);
      while (!stopping) g_main_context_iteration(context, TRUE);
      g_main_context_pop_thread_default(context);
    });
  }

  void stop_answering() {
    if (!loop.joinable()) return;
    stopping = true;
    g_main_context_wakeup(context);
    loop.join();
  }

  // True once a call has reached the process and waits to be dispatched.
  bool has_waiting_call() { return g_main_context_pending(context); }
};

bool has_owner(GDBusConnection* bus, const char* name) {
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

TEST(SingleInstance, TheFirstLaunchClaimsALaterOneHandsOverOnceTheCallbackHasRun) {
  const std::string id = "org.morvane.sorbenta.handover";
  Process first, second, third;
  auto claimed = first.launch(id, {"/usr/bin/sorbenta"});
  ASSERT_TRUE(claimed) << claimed.error();
  ASSERT_TRUE(claimed->claim);
  EXPECT_FALSE(claimed->handed_over);
  EXPECT_TRUE(has_owner(second.bus, id.c_str()));

  first.answer();
  auto handed = second.launch(id, {"/usr/bin/sorbenta", "sorbenta://inbox/42", "not text \xff", "--x"});
  ASSERT_TRUE(handed) << handed.error();
  EXPECT_TRUE(handed->handed_over);
  EXPECT_FALSE(handed->claim);
  // Answered after the callback: it has run by the time the launch returns.
  EXPECT_EQ(first.seen(), (std::vector<Forwarded>{{{"/usr/bin/sorbenta", "sorbenta://inbox/42", "--x"},
                                                   "/tmp/launched-here"}}));

  // Given up at exit: the next launch is the first instance again.
  si::release(*claimed->claim);
  EXPECT_FALSE(has_owner(second.bus, id.c_str()));
  auto next = third.launch(id, {"/usr/bin/sorbenta"});
  ASSERT_TRUE(next) << next.error();
  EXPECT_TRUE(next->claim);
  EXPECT_EQ(first.seen().size(), 1u);
}

TEST(SingleInstance, ALaunchWaitingOnAnOwnerThatLeavesClaimsTheName) {
  const std::string id = "org.morvane.sorbenta.ownerleaves";
  Process first, second;
  ASSERT_TRUE(first.launch(id, {"/usr/bin/sorbenta"}).value().claim);
  // The first instance is stopped; it ends (killed) while the launch waits.
  // Should the call never arrive, the launch gives up at its bound and the
  // killer stops looking.
  std::atomic<bool> launch_returned = false;
  std::thread killer([&] {
    while (!first.has_waiting_call()) {
      if (launch_returned) return;
      std::this_thread::sleep_for(1ms);
    }
    g_dbus_connection_close_sync(first.bus, nullptr, nullptr);
  });
  const auto started = std::chrono::steady_clock::now();
  auto outcome = second.launch(id, {"/usr/bin/sorbenta", "sorbenta://inbox/42"});
  launch_returned = true;
  killer.join();
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_TRUE(outcome->claim);
  EXPECT_FALSE(outcome->handed_over);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "it waited for the bound, not for the owner";
}

TEST(SingleInstance, ASilentOwnerPastTheBoundIsAnErrorNamingTheLinkWhichIsNotFollowedLater) {
  const std::string id = "org.morvane.sorbenta.silent";
  Process first, third;
  auto second = std::make_unique<Process>();
  ASSERT_TRUE(first.launch(id, {"/usr/bin/sorbenta"}).value().claim);

  auto outcome = second->launch(id, {"/usr/bin/sorbenta", "sorbenta://inbox/7", "a\x1b[31m\"b\"\xc2\x9b\xff\\\xc3\xa9"}, 300ms);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(),
            "the running instance of org.morvane.sorbenta.silent did not answer within 300 ms; not handed over: "
            "\"sorbenta://inbox/7\" \"a\\x1b[31m\\\"b\\\"\\xc2\\x9b\\xff\\\\\xc3\xa9\"");
  second.reset();  // that launch has ended

  // The owner wakes up: the call of the launch that gave up is dropped, a
  // new launch's is taken (calls are handled in the order they came).
  first.answer();
  auto handed = third.launch(id, {"/usr/bin/sorbenta", "sorbenta://inbox/8"});
  ASSERT_TRUE(handed) << handed.error();
  EXPECT_TRUE(handed->handed_over);
  EXPECT_EQ(first.seen(), (std::vector<Forwarded>{{{"/usr/bin/sorbenta", "sorbenta://inbox/8"}, "/tmp/launched-here"}}));
}

TEST(SingleInstance, AnOwnerThatIsNotAnInstanceRefusesTheLaunch) {
  // Another program holds the name and exports no such object.
  const std::string id = "org.morvane.sorbenta.stranger";
  Process stranger, launch;
  GVariant* reply = g_dbus_connection_call_sync(
      stranger.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", id.c_str(), 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  ASSERT_NE(reply, nullptr);
  g_variant_unref(reply);
  auto outcome = launch.launch(id, {"/usr/bin/sorbenta"});
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().starts_with("the running instance of " + id + " refused the launch: ")) << outcome.error();
  EXPECT_TRUE(outcome.error().ends_with("; this launch (no arguments) was not handed over")) << outcome.error();
}

TEST(SingleInstance, ALaunchEndsOnlyOnceItsAnswerIsGivenAndADroppedAnswerRefusesIt) {
  const std::string id = "org.morvane.sorbenta.heldanswer";
  Process first, second, third;
  ASSERT_TRUE(first.launch(id, {"/usr/bin/sorbenta"}).value().claim);
  first.hold_answers = true;
  first.answer();

  std::atomic<bool> returned = false;
  std::expected<si::Outcome, std::string> handed = std::unexpected("not run");
  std::thread launch([&] {
    handed = second.launch(id, {"/usr/bin/sorbenta", "sorbenta://inbox/1"});
    returned = true;
  });
  ASSERT_TRUE(test_bus::spin_until([&] { return first.seen().size() == 1; }));
  EXPECT_FALSE(returned) << "the launch ended before its answer was given";
  first.stop_answering();  // the answers are the test's now
  first.held_answers.at(0)();
  launch.join();
  ASSERT_TRUE(handed) << handed.error();
  EXPECT_TRUE(handed->handed_over);

  // Taken but never answered: the launch is refused and says so.
  first.answer();
  std::thread dropping([&] {
    ASSERT_TRUE(test_bus::spin_until([&] { return first.seen().size() == 2; }));
    first.stop_answering();
    first.held_answers.clear();
  });
  auto refused = third.launch(id, {"/usr/bin/sorbenta", "sorbenta://inbox/2"});
  dropping.join();
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("refused the launch: "), std::string::npos) << refused.error();
  EXPECT_NE(refused.error().find("the running instance dropped the launch"), std::string::npos) << refused.error();
  EXPECT_TRUE(refused.error().ends_with("not handed over: \"sorbenta://inbox/2\"")) << refused.error();
}

// A HandOver call from any peer, with parameters no real command line has.
GVariant* byte_string(const std::string& bytes) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
}

GVariant* call_parameters(const std::vector<std::string>& arguments, const std::string& directory) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("aay"));
  for (const auto& argument : arguments) g_variant_builder_add_value(&list, byte_string(argument));
  return g_variant_new("(@aay@ay)", g_variant_builder_end(&list), byte_string(directory));
}

// The D-Bus error name of the call's answer, or empty when it was taken.
std::string hand_over_error(GDBusConnection* bus, const std::string& id, GVariant* parameters) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, id.c_str(), si::launch_object_path(id).c_str(),
                                                si::launch_interface, si::launch_method, parameters, nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, &error);
  if (reply != nullptr) {
    g_variant_unref(reply);
    return "";
  }
  gchar* remote = g_dbus_error_get_remote_error(error);
  std::string name = remote != nullptr ? remote : error->message;
  g_free(remote);
  g_error_free(error);
  return name;
}

TEST(SingleInstance, CallsNoRealCommandLineCouldMakeAreRefusedWholeBeforeTheCallback) {
  const std::string id = "org.morvane.sorbenta.hostile";
  Process first, peer;
  ASSERT_TRUE(first.launch(id, {"/usr/bin/sorbenta"}).value().claim);
  first.answer();
  const std::string invalid = "org.freedesktop.DBus.Error.InvalidArgs";
  const std::size_t longest = si::launch_bounds.argument_bytes;
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string directory;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"a NUL inside a link", {"/usr/bin/sorbenta", std::string("sorbenta://inbox/a\0b", 20)}, "/w", false},
      {"a NUL inside the working directory", {"/usr/bin/sorbenta"}, std::string("/w\0x", 4), false},
      {"a NUL inside the program path", {std::string("/usr\0/bin", 9)}, "/w", false},
      {"a terminating NUL", {"/usr/bin/sorbenta", std::string("sorbenta://inbox/1\0", 19)}, "/w", true},
      {"an argument at the bound", {"/usr/bin/sorbenta", "sorbenta://" + std::string(longest - 11, 'a')}, "/w", true},
      {"an argument past the bound", {"/usr/bin/sorbenta", "sorbenta://" + std::string(longest - 10, 'a')}, "/w", false},
      {"an 8 MiB link", {"/usr/bin/sorbenta", "sorbenta://" + std::string(8 << 20, 'a')}, "/w", false},
      {"a working directory past the bound", {"/usr/bin/sorbenta"}, "/" + std::string(longest, 'w'), false},
      {"arguments at the count bound", std::vector<std::string>(si::launch_bounds.arguments, "x"), "/w", true},
      {"arguments past the count bound", std::vector<std::string>(si::launch_bounds.arguments + 1, "x"), "/w", false},
      {"100,000 links", std::vector<std::string>(100000, "sorbenta://inbox/1"), "/w", false},
      {"a command line past the total bound",
       std::vector<std::string>(si::launch_bounds.total_bytes / longest + 1, std::string(longest, 'a')), "/w", false},
      {"a command line at the total bound",
       std::vector<std::string>(si::launch_bounds.total_bytes / longest, std::string(longest, 'a')), "", true},
  };
  std::size_t taken = 0;
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.what);
    EXPECT_EQ(hand_over_error(peer.bus, id, call_parameters(entry.arguments, entry.directory)),
              entry.taken ? "" : invalid);
    if (entry.taken) ++taken;
    EXPECT_EQ(first.seen().size(), taken);
  }
  EXPECT_EQ(first.seen().at(0).arguments, (std::vector<std::string>{"/usr/bin/sorbenta", "sorbenta://inbox/1"}));
}

TEST(SingleInstance, AnIdentifierThatIsNoBusNameIsAnError) {
  Process launch;
  for (const std::string id : {"", "sorbenta", "org..sorbenta", ":1.42", "org.morvane.2sorbenta", "org/morvane"}) {
    SCOPED_TRACE(id);
    auto outcome = launch.launch(id, {"/usr/bin/sorbenta"});
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(outcome.error().ends_with(" is not a valid application identifier")) << outcome.error();
  }
}

TEST(SingleInstance, WithoutASessionBusTheLaunchRunsOnItsOwn) {
  const char* saved = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string previous = saved != nullptr ? saved : "";
  g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sorbenta-test-bus", TRUE);
  const std::vector<std::string> arguments = {"/usr/bin/sorbenta", "sorbenta://inbox/1"};
  auto outcome = si::claim_or_hand_over("org.morvane.sorbenta", arguments, "/", [](auto, auto, auto) {});
  if (saved != nullptr)
    g_setenv("DBUS_SESSION_BUS_ADDRESS", previous.c_str(), TRUE);
  else
    g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_FALSE(outcome->claim);
  EXPECT_FALSE(outcome->handed_over);
}

}  // namespace
