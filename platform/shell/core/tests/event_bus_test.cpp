/*
 * Exercises the bus's delivery order, its refusal of invalid names, listening and emitting during
 * delivery, and the split between emit (listeners only) and publish (listeners, then subscribers).
 * Also checks that AppCore keeps the first exit code and delivers menu events to non-null
 * listeners.
 */
#include "platform/shell/core/event_bus.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/core/app_core.h"

namespace shell::core {
namespace {

TEST(EventBus, DeliversToListenersOfTheNameInOrderBeforeReturning) {
  EventBus bus;
  std::vector<std::string> seen;
  const auto first = bus_listen(bus, "a", [&](const Event& e) { seen.push_back("1:" + e.payload); });
  bus_listen(bus, "b", [&](const Event& e) { seen.push_back("b:" + e.payload); });
  // This listener records the id carried in its Event, which shows that each listener receives its
  // own id.
  const auto third = bus_listen(bus, "a", [&](const Event& e) { seen.push_back("3:" + std::to_string(e.id)); });
  EXPECT_NE(first, third);
  bus_emit(bus, "a", "[1]");
  EXPECT_EQ(seen, (std::vector<std::string>{"1:[1]", "3:" + std::to_string(third)}));
  EXPECT_TRUE(bus_unlisten(bus, first));
  // Removing the same id a second time fails.
  EXPECT_FALSE(bus_unlisten(bus, first));
  seen.clear();
  bus_emit(bus, "a", "x");
  // After the removal, only the listener with id third remains for "a".
  EXPECT_EQ(seen.size(), 1u);
}

TEST(EventBus, RefusesListenersOfInvalidNames) {
  EventBus bus;
  int calls = 0;
  // An empty name, a space, a query string and non-ASCII bytes are all refused, and emitting under
  // those names reaches nothing.
  for (const char* name : {"", "deep link", "deep-link://new-url?x", "caf\xC3\xA9"}) {
    EXPECT_EQ(bus_listen(bus, name, [&](const Event&) { ++calls; }), 0u) << name;
    bus_emit(bus, name, "[]");
  }
  EXPECT_EQ(calls, 0);
  // Characters such as ':' and '/' are allowed in a name.
  EXPECT_NE(bus_listen(bus, "deep-link://new-url", [&](const Event&) { ++calls; }), 0u);
}

TEST(EventBus, ListenersMayListenAndEmitWhileDelivering) {
  EventBus bus;
  std::vector<std::string> seen;
  bus_listen(bus, "outer", [&](const Event&) {
    seen.push_back("outer");
    // This listener is added while "outer" is being delivered, so it must not hear that delivery.
    bus_listen(bus, "outer", [&](const Event&) { seen.push_back("late"); });
    bus_emit(bus, "inner", "");
    seen.push_back("outer done");
  });
  bus_listen(bus, "inner", [&](const Event&) { seen.push_back("inner"); });
  bus_emit(bus, "outer", "");
  // The nested event is delivered at once; the listener added meanwhile
  // waits for the next event.
  EXPECT_EQ(seen, (std::vector<std::string>{"outer", "inner", "outer done"}));
}

TEST(EventBus, PublishingHandsEveryEventToTheSubscribersAfterItsListeners) {
  EventBus bus;
  std::vector<std::string> seen;
  bus_listen(bus, "a", [&](const Event& e) { seen.push_back("listener:" + e.payload); });
  bus_subscribe(bus, [&](std::string_view name, const std::string& payload) {
    seen.push_back("first:" + std::string(name) + ":" + payload);
    // Joins for the next event, not this one.
    bus_subscribe(bus, [&](std::string_view later, const std::string&) { seen.push_back("late:" + std::string(later)); });
  });
  bus_publish(bus, "a", "1");
  bus_publish(bus, "b", "2");
  // emit skips the subscribers, so "listener:3" is the last entry and the late subscriber does not
  // see it.
  bus_emit(bus, "a", "3");  // the listeners alone
  EXPECT_EQ(seen, (std::vector<std::string>{"listener:1", "first:a:1", "first:b:2", "late:b", "listener:3"}));
}

TEST(AppCore, KeepsTheFirstExitCodeAndDeliversMenuEvents) {
  AppCore core;
  request_exit(core, 0);
  // The second request does not overwrite the code recorded first.
  request_exit(core, 3);
  EXPECT_EQ(core.exit_code, 0);
  std::vector<std::string> ids;
  add_menu_listener(core, [&](const AppHandle&, const MenuEvent& e) { ids.push_back(e.id); });
  add_menu_listener(core, nullptr);  // ignored
  dispatch_menu_event(core, AppHandle{}, MenuEvent{"quit"});
  EXPECT_EQ(ids, std::vector<std::string>{"quit"});
}

}  // namespace
}  // namespace shell::core
