// Page messages: today's one message, the opener's intercepted link, handed
// to the default handler only for the four schemes, each message answered.

#include <gtest/gtest.h>

#include "platform/shell/facilities.h"
#include "platform/shell/test_port/driver.h"

namespace {

// Builds an application with only the opener facility and one window "main" at example.org, from
// an empty AppContext rather than page_calls' dashboard context; `intercept_links` goes straight
// to the facility, so the two tests below differ only in that flag.
shell::test_port::BuiltApp app_with_window(bool intercept_links) {
  shell::AppBuilder builder = shell::app_builder_default();
  shell::append_facility(builder, shell::opener_facility(intercept_links));
  shell::set_setup_hook(builder, [](shell::AppHandle app) -> shell::Result<> {
    auto built = shell::build_window(app, shell::window_builder("main", *url::parse("https://example.org/")));
    if (!built) return std::unexpected(built.error());
    return {};
  });
  return shell::test_port::build_app(std::move(builder), shell::AppContext{});
}

TEST(PageMessages, InterceptedLinksOfTheFourSchemesGoToTheDefaultHandler) {
  auto built = app_with_window(true);
  ASSERT_TRUE(built.setup);
  struct Case {
    std::string body;
    std::string reply;
  };
  // Each case pairs a posted body with the exact reply text; replies are compared as strings, so
  // the reply's key order and spacing must match too.
  const Case cases[] = {
      {R"({"open_link":"https://example.org/a b"})", R"({"ok":null})"},
      {R"({"open_link":"mailto:someone@example.org"})", R"({"ok":null})"},
      {R"({"open_link":"tel:+4912345"})", R"({"ok":null})"},
      {R"({"open_link":"HTTP://EXAMPLE.ORG/"})", R"({"ok":null})"},
      {R"({"open_link":"file:///etc/passwd"})", R"({"error":"links of this scheme are not opened"})"},
      {R"x({"open_link":"javascript:alert(1)"})x", R"({"error":"links of this scheme are not opened"})"},
      {R"({"open_link":"not a url"})", R"({"error":"the link is not a URL"})"},
      {R"({"open_link":1})", R"({"error":"unknown message"})"},
      {R"({"open_link":"https://example.org/","more":1})", R"({"error":"unknown message"})"},
      {R"(["open_link"])", R"({"error":"unknown message"})"},
      {"{", R"({"error":"the message is not JSON"})"},
  };
  // Every message is answered, accepted or not, and the origin passed is the window's own page.
  for (const Case& c : cases) {
    EXPECT_EQ(shell::test_port::post_page_message(built.app, "main", "https://example.org/", c.body), c.reply)
        << c.body;
  }
  EXPECT_EQ(shell::test_port::opened_links(built.app),
            (std::vector<std::string>{"https://example.org/a%20b", "mailto:someone@example.org", "tel:+4912345",
                                      "http://example.org/"}));
  // The interception script is among the page scripts of the main frame.
  const auto* record = shell::test_port::window_record(built.app, "main");
  // With interception on, exactly one page script is installed in the main frame.
  ASSERT_EQ(record->page_scripts.size(), 1u);
  EXPECT_NE(record->page_scripts[0].find("__shell_ipc__"), std::string::npos);
}

TEST(PageMessages, WithoutInterceptionNoLinkIsOpened) {
  auto built = app_with_window(false);
  ASSERT_TRUE(built.setup);
  // Without interception the link message gets its own error rather than "unknown message", and
  // neither a link nor a page script is recorded.
  EXPECT_EQ(shell::test_port::post_page_message(built.app, "main", "https://example.org/",
                                                R"({"open_link":"https://example.org/"})"),
            R"({"error":"links are not intercepted"})");
  EXPECT_TRUE(shell::test_port::opened_links(built.app).empty());
  EXPECT_TRUE(shell::test_port::window_record(built.app, "main")->page_scripts.empty());
}

}  // namespace
