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
        [this](std::vector<std::string> args, std::string directory) {
          std::lock_guard lock(mutex);
          forwarded.push_back({std::move(args), std::move(directory)});
        },
        bound);
    g_main_context_pop_thread_default(context);
    if (outcome && outcome->claim) claims.push_back(outcome->claim);
    return outcome;
  }

  void answer() {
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
  auto outcome = si::claim_or_hand_over("org.morvane.sorbenta", arguments, "/", [](auto, auto) {});
  if (saved != nullptr)
    g_setenv("DBUS_SESSION_BUS_ADDRESS", previous.c_str(), TRUE);
  else
    g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_FALSE(outcome->claim);
  EXPECT_FALSE(outcome->handed_over);
}

}  // namespace
