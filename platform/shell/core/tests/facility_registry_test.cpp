/*
 * Covers registration order, state set from inside an initialiser, and the concatenation of page
 * scripts. Also covers the refusals: taken names, empty names and initialisers that fail.
 */
#include "platform/shell/core/facility_registry.h"

#include <gtest/gtest.h>

namespace shell::core {
namespace {

// Each facility gets one page script that names it, so all_page_scripts shows the registration
// order.
Facility named(std::string name, std::function<Result<>(AppHandle)> initialize = nullptr) {
  std::vector<std::string> scripts{"script of " + name};
  return Facility{std::move(name), std::move(initialize), std::move(scripts)};
}

TEST(FacilityRegistry, RegistersByNameInOrderWithState) {
  FacilityRegistry registry;
  ASSERT_TRUE(initialize_facility(registry, AppHandle{}, named("one")));
  ASSERT_TRUE(initialize_facility(registry, AppHandle{}, named("two", [&](AppHandle) -> Result<> {
    // The initialiser stores state under its own name; this works because the entry is appended
    // before the initialiser runs.
    set_facility_state(registry, "two", std::make_shared<int>(42));
    return {};
  })));
  EXPECT_TRUE(facility_registered(registry, "one"));
  EXPECT_FALSE(facility_registered(registry, "three"));
  ASSERT_NE(facility_state<int>(registry, "two"), nullptr);
  EXPECT_EQ(*facility_state<int>(registry, "two"), 42);
  // A facility that never set any state yields null.
  EXPECT_EQ(facility_state<int>(registry, "one"), nullptr);
  EXPECT_EQ(all_page_scripts(registry), (std::vector<std::string>{"script of one", "script of two"}));
}

TEST(FacilityRegistry, RefusesTakenNamesAndDropsFailedInitialisers) {
  FacilityRegistry registry;
  ASSERT_TRUE(initialize_facility(registry, AppHandle{}, named("one")));
  EXPECT_FALSE(initialize_facility(registry, AppHandle{}, named("one")));
  EXPECT_FALSE(initialize_facility(registry, AppHandle{}, named("")));
  auto failed = initialize_facility(registry, AppHandle{}, named("bad", [](AppHandle) -> Result<> {
    return fail("no bus");
  }));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "no bus");
  EXPECT_FALSE(facility_registered(registry, "bad"));
  // Only "one" remains: the duplicate and the empty name were refused before being added, and
  // "bad" was erased after its initialiser failed.
  EXPECT_EQ(registry.entries.size(), 1u);
}

}  // namespace
}  // namespace shell::core
