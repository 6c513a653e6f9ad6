// run on the recording test port: the facilities in order, the context from its
// thread, and setup.

#include "src/lib/run.h"

#include <gtest/gtest.h>

#include "platform/shell/test_port/driver.h"
#include "src/lib/service_urls.h"

namespace sorbenta {
namespace {

TEST(Run, AppendsFacilitiesInOrderBuildsTheContextAndSetsUp) {
  run({"/usr/bin/sorbenta", "sorbenta://inbox/3"}, shell::test_port::backend());
  const auto app = shell::test_port::last_built_app();
  ASSERT_TRUE(app);
  const auto& entries = shell::test_port::journal(*app);
  ASSERT_GE(entries.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 5),
            (std::vector<std::string>{"facility single-instance", "facility deep-link", "facility notification",
                                      "facility opener", "setup"}));
  EXPECT_EQ(shell::test_port::opener_intercepts_links(*app), true);
  EXPECT_EQ(shell::context(*app).config.identifier, "org.morvane.sorbenta");
  EXPECT_EQ(shell::test_port::window_record(*app, "main")->scripts.size(), 2u);

  // The second-launch callback is the program's.
  shell::test_port::second_launch(*app, {"/usr/bin/sorbenta", "--x", "sorbenta://inbox/4"}, "/");
  EXPECT_EQ(shell::test_port::window_record(*app, "main")->scripts.back(),
            "window.location.replace(\"" + std::string(conversation_page_url_prefix) + "4\");");
}

}  // namespace
}  // namespace sorbenta
