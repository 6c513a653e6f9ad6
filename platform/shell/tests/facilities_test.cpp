// The facilities of the shared part: the deep-link facility's current links
// and forwarded command lines, and log-in start through the port.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/shell/facilities/facilities.h"
#include "platform/shell/test_port/driver.h"

namespace {

shell::AppContext sorbenta_context() {
  shell::AppContext context;
  context.config.identifier = "org.morvane.sorbenta";
  context.config.product_name = "Sorbenta";
  context.config.plugins.insert_or_assign("deep-link", nlohmann::json::parse(R"({"desktop":{"schemes":["sorbenta"]}})"));
  return context;
}

shell::test_port::BuiltApp make_app(std::vector<std::string> arguments = {"/usr/bin/sorbenta"}) {
  shell::AppBuilder builder = shell::app_builder_default();
  builder.arguments = std::move(arguments);
  return shell::test_port::build_app(std::move(builder), sorbenta_context());
}

std::vector<std::string> hrefs(const std::optional<std::vector<url::Url>>& links) {
  std::vector<std::string> texts;
  for (const auto& link : links.value_or(std::vector<url::Url>{})) texts.emplace_back(url::href(link));
  return texts;
}

struct LinkCase {
  std::vector<std::string> arguments;
  std::vector<std::string> links;  // the current links, and the event's one element
};

const LinkCase link_cases[] = {
    {{"/usr/bin/sorbenta", "sorbenta://inbox/42"}, {"sorbenta://inbox/42"}},
    {{"/usr/bin/sorbenta", "SORBENTA://Inbox/42"}, {"sorbenta://Inbox/42"}},  // the parser lowers the scheme only
    {{"/usr/bin/sorbenta", "sorbenta://inbox/a b"}, {"sorbenta://inbox/a%20b"}},
    {{"/usr/bin/sorbenta"}, {}},
    {{"/usr/bin/sorbenta", "sorbenta://inbox/42", "--flag"}, {}},  // not exactly two entries
    {{"/usr/bin/sorbenta", "https://www.sorbenta.com/inbox/42"}, {}},  // not a configured scheme
    {{"/usr/bin/sorbenta", "sorbentax://inbox/42"}, {}},
    {{"/usr/bin/sorbenta", "not a url"}, {}},
};

TEST(DeepLinkFacility, ALoneLinkOfTheSchemeIsTheCurrentLinkAndTheForwardedEvent) {
  for (const auto& entry : link_cases) {
    SCOPED_TRACE(entry.arguments.back());
    auto built = make_app(entry.arguments);
    const shell::AppHandle& app = built.app;
    ASSERT_TRUE(shell::add_facility(app, shell::deep_link_facility()));
    ASSERT_TRUE(shell::deep_link_present(app));
    auto current = shell::deep_link_current(app);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->has_value(), !entry.links.empty());
    EXPECT_EQ(hrefs(*current), entry.links);

    // The same command line forwarded by a second launch.
    std::vector<std::string> payloads;
    shell::listen(app, shell::deep_link_event, [&](const shell::Event& event) { payloads.push_back(event.payload); });
    shell::deep_link_handle_arguments(app, entry.arguments);
    if (entry.links.empty()) {
      EXPECT_TRUE(payloads.empty());
    } else {
      EXPECT_EQ(payloads, std::vector<std::string>{nlohmann::json(entry.links).dump()});
      EXPECT_EQ(hrefs(*shell::deep_link_current(app)), entry.links);
    }
  }
}

TEST(DeepLinkFacility, AForwardedLinkReplacesTheCurrentOnes) {
  auto built = make_app({"/usr/bin/sorbenta", "sorbenta://inbox/1"});
  const shell::AppHandle& app = built.app;
  ASSERT_TRUE(shell::add_facility(app, shell::deep_link_facility()));
  shell::deep_link_handle_arguments(app, std::vector<std::string>{"/other/path", "sorbenta://conversation/2"});
  EXPECT_EQ(hrefs(*shell::deep_link_current(app)), std::vector<std::string>{"sorbenta://conversation/2"});
  // A command line the facility does not take leaves them as they are.
  shell::deep_link_handle_arguments(app, std::vector<std::string>{"/other/path"});
  EXPECT_EQ(hrefs(*shell::deep_link_current(app)), std::vector<std::string>{"sorbenta://conversation/2"});
}

TEST(DeepLinkFacility, WithoutTheFacilityTheCallsFailOrDoNothing) {
  auto built = make_app();
  const shell::AppHandle& app = built.app;
  EXPECT_FALSE(shell::deep_link_present(app));
  EXPECT_FALSE(shell::deep_link_current(app));
  EXPECT_FALSE(shell::deep_link_register_all(app));
  shell::deep_link_handle_arguments(app, std::vector<std::string>{"/p", "sorbenta://inbox/1"});  // no crash
}

TEST(AutostartFacility, CallsFailUntilAddedThenSwitchTheEntry) {
  auto built = make_app();
  const shell::AppHandle& app = built.app;
  EXPECT_FALSE(shell::autostart_enable(app));  // not added yet
  EXPECT_FALSE(shell::autostart_is_enabled(app));
  EXPECT_FALSE(shell::autostart_disable(app));

  ASSERT_TRUE(shell::add_facility(app, shell::autostart_facility({"--hidden"})));
  EXPECT_EQ(shell::autostart_is_enabled(app), false);
  ASSERT_TRUE(shell::autostart_enable(app));
  EXPECT_EQ(shell::autostart_is_enabled(app), true);
  ASSERT_TRUE(shell::autostart_disable(app));
  EXPECT_EQ(shell::autostart_is_enabled(app), false);
}

// A first launch on `backend` whose single-instance callback records the
// arguments of each launch handed over to it.
shell::AppBuilder first_instance_builder(const std::shared_ptr<const shell::Backend>& backend,
                                         std::vector<std::vector<std::string>>& launches) {
  shell::AppBuilder builder = shell::app_builder_default();
  builder.backend = backend;
  builder.arguments = {"/usr/bin/sorbenta"};
  shell::append_facility(builder, shell::single_instance_facility(
                                      [&launches](const shell::AppHandle&, std::vector<std::string> arguments,
                                                  std::string) { launches.push_back(std::move(arguments)); }));
  return builder;
}

TEST(SingleInstanceFacility, ASecondClaimOnTheSameBusHandsOverAndEndsWithZero) {
  auto backend = shell::test_port::backend();
  std::vector<std::vector<std::string>> launches;
  shell::AppBuilder builder = first_instance_builder(backend, launches);
  auto first = shell::test_port::build_app(std::move(builder), sorbenta_context());
  ASSERT_TRUE(first.facilities);

  shell::AppBuilder second = shell::app_builder_default();
  second.backend = backend;
  second.arguments = {"/usr/bin/sorbenta", "sorbenta://inbox/9"};
  shell::append_facility(second, shell::single_instance_facility({}));
  EXPECT_EXIT(shell::test_port::build_app(std::move(second), sorbenta_context()), testing::ExitedWithCode(0), "");

  // In this process the claim stands; a launch from outside reaches the
  // holder through the loop.
  ASSERT_TRUE(backend->claim_or_hand_over("org.morvane.sorbenta", std::vector<std::string>{"/p", "x"}, "/",
                                          nullptr)->handed_over);
  EXPECT_TRUE(launches.empty());
  shell::test_port::run_pending(first.app);
  EXPECT_EQ(launches, (std::vector<std::vector<std::string>>{{"/p", "x"}}));
}

TEST(SingleInstanceFacility, AnEarlyClaimIsTakenOverByTheFacility) {
  auto backend = shell::test_port::backend();
  std::vector<std::vector<std::string>> launches;
  shell::AppBuilder builder = first_instance_builder(backend, launches);
  shell::claim_single_instance_early(builder, "org.morvane.sorbenta");

  // Before the application is built, a second launch already hands over;
  // what it forwards waits for the application.
  shell::AppBuilder second = shell::app_builder_default();
  second.backend = backend;
  second.arguments = {"/usr/bin/sorbenta", "sorbenta://inbox/1"};
  EXPECT_EXIT(shell::claim_single_instance_early(second, "org.morvane.sorbenta"), testing::ExitedWithCode(0), "");

  auto first = shell::test_port::build_app(std::move(builder), sorbenta_context());
  ASSERT_TRUE(first.facilities);
  ASSERT_TRUE(backend->claim_or_hand_over("org.morvane.sorbenta", std::vector<std::string>{"/p", "y"}, "/",
                                          nullptr)->handed_over);
  shell::test_port::run_pending(first.app);
  EXPECT_EQ(launches, (std::vector<std::vector<std::string>>{{"/p", "y"}}));
}

}  // namespace

namespace {

// Launches handed over while setup runs (its loop iterated, as a nested loop
// of the desktop's would be) wait until it has returned, then reach the
// callback in the order they came, before any later launch.
TEST(SingleInstanceFacility, LaunchesHandedOverBeforeSetupHasReturnedAreHeldInOrder) {
  auto backend = shell::test_port::backend();
  std::vector<std::vector<std::string>> launches;
  shell::AppBuilder builder = first_instance_builder(backend, launches);
  shell::claim_single_instance_early(builder, "org.morvane.sorbenta");
  auto hand_over = [&backend](std::string link) {
    ASSERT_TRUE(backend->claim_or_hand_over("org.morvane.sorbenta", std::vector<std::string>{"/p", std::move(link)},
                                            "/", nullptr)->handed_over);
  };
  // Two launches come before the loop runs at all, one while setup runs it.
  hand_over("sorbenta://inbox/1");
  hand_over("https://www.sorbenta.com/dashboard/conversations?conversation_id=2");
  std::size_t seen_during_setup = 99;
  builder.setup = [&](const shell::AppHandle& app) -> shell::Result<> {
    shell::test_port::run_pending(app);
    hand_over("sorbenta://inbox/3");
    shell::test_port::run_pending(app);
    seen_during_setup = launches.size();
    return {};
  };
  auto first = shell::test_port::build_app(std::move(builder), sorbenta_context());
  ASSERT_TRUE(first.facilities);
  ASSERT_TRUE(first.setup);
  EXPECT_EQ(seen_during_setup, 0u);
  hand_over("sorbenta://inbox/4");
  shell::test_port::run_pending(first.app);
  EXPECT_EQ(launches, (std::vector<std::vector<std::string>>{
                          {"/p", "sorbenta://inbox/1"},
                          {"/p", "https://www.sorbenta.com/dashboard/conversations?conversation_id=2"},
                          {"/p", "sorbenta://inbox/3"},
                          {"/p", "sorbenta://inbox/4"}}));
}

}  // namespace
