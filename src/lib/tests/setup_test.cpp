// Setup: its order, the start-up links, and its first-error stop.

#include "src/lib/setup.h"

#include <gtest/gtest.h>

#include "src/lib/service_urls.h"
#include "src/lib/tests/test_support.h"

namespace sorbenta {
namespace {

using shell::test_port::journal;
using test_support::fill;
using test_support::navigation_script;

std::string conversation_script(std::string_view id) {
  return navigation_script(std::string(conversation_page_url_prefix) + std::string(id));
}

TEST(Setup, RunsItsStepsInOrder) {
  auto built = test_support::start({"/usr/bin/sorbenta"});
  ASSERT_TRUE(built.facilities);
  ASSERT_TRUE(built.setup);
  EXPECT_EQ(journal(built.app), (std::vector<std::string>{
                                    "facility single-instance", "facility deep-link", "facility notification",
                                    "facility opener", "setup", "facility autostart", "build main",
                                    "tray sorbenta-tray", "register schemes", "current deep links", "listen deep-link://new-url"}));
  EXPECT_EQ(shell::test_port::registered_schemes(built.app), std::vector<std::string>{"sorbenta"});
  EXPECT_EQ(shell::autostart_is_enabled(built.app), false);  // added, never switched on by the shell
  const auto* record = shell::test_port::window_record(built.app, "main");
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->scripts.empty());
}

TEST(Setup, StartUpLinksAreFollowed) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> scripts;
  };
  const Case cases[] = {
      // A lone own-scheme link: once from the facility's current links, once from the arguments.
      {{"/usr/bin/sorbenta", "sorbenta://inbox/42"}, {conversation_script("42"), conversation_script("42")}},
      {{"/usr/bin/sorbenta", fill("https://{web}/inbox/7")}, {conversation_script("7")}},
      {{"/usr/bin/sorbenta", "--x", "sorbenta://inbox/8"}, {conversation_script("8")}},
      {{"/usr/bin/sorbenta", "SORBENTA://INBOX/9"}, {conversation_script("9")}},
      {{"/usr/bin/sorbenta", "https://evil.example/inbox/1"}, {}},
  };
  for (const Case& c : cases) {
    auto built = test_support::start(c.arguments);
    ASSERT_TRUE(built.setup);
    EXPECT_EQ(shell::test_port::window_record(built.app, "main")->scripts, c.scripts) << c.arguments.back();
  }
}

TEST(Setup, ListensForLaterLinks) {
  auto built = test_support::start();
  shell::emit(built.app, shell::deep_link_event, R"(["sorbenta://inbox/5"])");
  EXPECT_EQ(shell::test_port::window_record(built.app, "main")->scripts,
            std::vector<std::string>{conversation_script("5")});
}

TEST(Setup, StopsAtTheFirstFailingStep) {
  struct Case {
    shell::test_port::Failures failures;
    const char* last_step;  // the journal's last entry: nothing after it ran
  };
  const Case cases[] = {
      {{.facilities = {"autostart"}}, "setup"},
      {{.window_build = true}, "build main"},
      {{.menu_item = true}, "build main"},
      {{.menu = true}, "build main"},
      {{.tray_build = true}, "tray sorbenta-tray"},
      {{.scheme_registration = true}, "register schemes"},
      {{.current_deep_links = true}, "current deep links"},
  };
  for (const Case& c : cases) {
    auto built = test_support::start({"/usr/bin/sorbenta", "sorbenta://inbox/1"}, c.failures);
    ASSERT_TRUE(built.facilities);
    ASSERT_FALSE(built.setup) << c.last_step;
    EXPECT_FALSE(built.setup.error().message.empty());
    EXPECT_EQ(journal(built.app).back(), c.last_step);
    if (const auto* record = shell::test_port::window_record(built.app, "main")) {
      EXPECT_TRUE(record->scripts.empty());
    }
  }
}

TEST(SetupDeath, AFailingSetupIsAFatalStop) {
  shell::AppBuilder builder = test_support::program_builder({"/usr/bin/sorbenta"});
  shell::set_setup_hook(builder, [](shell::AppHandle) -> shell::Result<> { return shell::fail("scheme refused"); });
  EXPECT_EXIT((void)shell::build_and_run(std::move(builder), build_app_context()), testing::ExitedWithCode(101),
              "Failed to setup app: scheme refused");
}

}  // namespace
}  // namespace sorbenta
