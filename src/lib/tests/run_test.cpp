// run on the headless backend: the facilities in order, the context from its
// thread, and setup.

#include "src/lib/run.h"

#include <gtest/gtest.h>

#include "platform/shell/headless/driver.h"
#include "src/lib/service_urls.h"

namespace {

TEST(Run, AppendsFacilitiesInOrderBuildsTheContextAndSetsUp) {
  shell::headless::set_process_arguments({"/usr/bin/sorbenta", "sorbenta://inbox/3"});
  run();
  const auto app = shell::headless::last_built_app();
  ASSERT_TRUE(app);
  const auto& entries = shell::headless::journal(*app);
  ASSERT_GE(entries.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 5),
            (std::vector<std::string>{"facility single-instance", "facility deep-link", "facility notification",
                                      "facility opener", "setup"}));
  EXPECT_EQ(shell::headless::opener_intercepts_links(*app), true);
  EXPECT_EQ(shell::context(*app).config.identifier, "org.morvane.sorbenta");
  EXPECT_EQ(shell::headless::window_record(*app, "main")->scripts.size(), 2u);

  // The second-launch callback is the program's.
  shell::headless::second_launch(*app, {"/usr/bin/sorbenta", "--x", "sorbenta://inbox/4"}, "/");
  EXPECT_EQ(shell::headless::window_record(*app, "main")->scripts.back(),
            "window.location.replace(\"" + std::string(conversation_page_url_prefix) + "4\");");
}

}  // namespace
