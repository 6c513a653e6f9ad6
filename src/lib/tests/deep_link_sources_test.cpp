// Deep-link sources: command-line arguments, the new-url event and second
// launches.

#include "src/lib/deep_link_sources.h"

#include <gtest/gtest.h>

#include "src/lib/service_urls.h"
#include "src/lib/tests/test_support.h"

namespace sorbenta {
namespace {

using shell::test_port::journal;
using test_support::fill;
using test_support::navigation_script;

// Appends the id unencoded, so callers pass the encoded form; digits need no encoding.
std::string conversation(std::string_view id) { return std::string(conversation_page_url_prefix) + std::string(id); }

TEST(DeepLinkArguments, PicksOwnSchemeLinksAndAllowedWebLinksInOrder) {
  // Kept: the two own-scheme links (the second trimmed of spaces, a no-break space and a tab) and
  // the four web links to service hosts. Dropped: the upper-case SORBENTA and HTTPS prefixes, the
  // scheme without //, a foreign host, texts that do not parse, ws and wss (not web-link
  // prefixes), the flag and the blank entries.
  const std::vector<std::string> arguments{
      "/usr/bin/sorbenta",
      "sorbenta://inbox/42",
      " \xc2\xa0sorbenta://inbox/43\t",
      "SORBENTA://inbox/44",
      "sorbenta:inbox/45",
      fill("https://{web}/a"),
      fill("https://{bare}/b"),
      fill("https://{api}/c"),
      fill("http://{web}/d"),
      "https://evil.example/",
      "https://",
      "https://[",
      fill("HTTPS://{web}/e"),
      fill("ws://{web}/f"),
      fill("wss://{api}/g"),
      "--flag",
      "",
      "   ",
  };
  EXPECT_EQ(collect_deep_link_arguments(arguments),
            (std::vector<std::string>{"sorbenta://inbox/42", "sorbenta://inbox/43", fill("https://{web}/a"),
                                      fill("https://{bare}/b"), fill("https://{api}/c"), fill("http://{web}/d")}));
  std::size_t position = 0;
  EXPECT_EQ(next_deep_link_argument(arguments, position), "sorbenta://inbox/42");
  EXPECT_EQ(position, 2u);  // moved past the program path and the link
  // An empty list yields no links.
  EXPECT_TRUE(collect_deep_link_arguments(std::vector<std::string>{}).empty());
}

TEST(DeepLinkEvent, FollowsAnArrayOfUrlsOrIgnoresTheWholePayload) {
  struct Case {
    const char* payload;
    std::vector<std::string> scripts;
  };
  // Only the first three payloads lead anywhere: an upper-case scheme still resolves through the
  // host rule, and white space around the JSON is accepted. A non-URL or non-string element,
  // trailing text, a non-array, a nested array, an empty payload or a raw 0xff byte in a string
  // drops everything.
  const Case cases[] = {
      {R"(["sorbenta://inbox/1", "SORBENTA://inbox/2"])",
       {navigation_script(conversation("1")), navigation_script(conversation("2"))}},
      {" [\"sorbenta://inbox/3\"] \r\n\t", {navigation_script(conversation("3"))}},
      {"[]", {}},
      {R"(["sorbenta://inbox/1", "not a url"])", {}},
      {R"(["sorbenta://inbox/1", 7])", {}},
      {R"("sorbenta://inbox/1")", {}},
      {R"(["sorbenta://inbox/1"] x)", {}},
      {R"(["sorbenta://inbox/1"],)", {}},
      {R"({"url": "sorbenta://inbox/1"})", {}},
      {R"([["sorbenta://inbox/1"]])", {}},
      {"", {}},
      {"[\"sorbenta://inbox/\xff\"]", {}},
  };
  auto built = test_support::start();
  const shell::AppHandle app = built.app;
  auto window = shell::find_window(app, "main");
  ASSERT_TRUE(window);
  for (const Case& c : cases) {
    // Cleared per case, so each case compares only its own scripts.
    shell::test_port::window_record(*window).scripts.clear();
    shell::emit(app, shell::deep_link_event, c.payload);
    EXPECT_EQ(shell::test_port::window_record(*window).scripts, c.scripts) << c.payload;
  }
  // A deeply nested payload is refused like any other, without exhausting the stack.
  const std::size_t depth = 1'000'000;
  shell::emit(app, shell::deep_link_event, std::string(depth, '[') + std::string(depth, ']'));
  EXPECT_TRUE(shell::test_port::window_record(*window).scripts.empty());
}

// The order a second launch follows: the facility's event (nested), the
// window brought forward, then the scan of the forwarded arguments.
TEST(SecondLaunch, EventThenShowThenScan) {
  auto built = test_support::start();
  const shell::AppHandle app = built.app;
  // Minimised and hidden first, so the journal must show the window being brought back.
  shell::test_port::minimise(app, "main");
  (void)shell::hide(*shell::find_window(app, "main"));
  shell::test_port::clear_journal(app);

  ASSERT_TRUE(shell::test_port::second_launch(app, {"/usr/bin/sorbenta", "sorbenta://inbox/42"}, "/home/u"));
  const std::string navigate = "eval main " + navigation_script(conversation("42"));
  // The event's handling nests inside the second launch before the unconditional show, and the
  // scan then repeats the navigation.
  EXPECT_EQ(journal(app), (std::vector<std::string>{
                              "second launch",
                              "emit deep-link://new-url [\"sorbenta://inbox/42\"]",
                              "show main", "unminimize main", "focus main", navigate,  // through the event
                              "show main", "unminimize main", "focus main",            // every second launch
                              "show main", "unminimize main", "focus main", navigate,  // through the scan
                          }));
  const auto* record = shell::test_port::window_record(app, "main");
  EXPECT_TRUE(record->visible && !record->minimised && record->focused);
  // deep_link_current now holds the handed-over link.
  auto current = shell::deep_link_current(app);
  ASSERT_TRUE(current && *current);
  EXPECT_EQ(url::href((*current)->at(0)), "sorbenta://inbox/42");
}

TEST(SecondLaunch, WhichLinksAreFollowedHowOften) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> scripts;
    bool event;
  };
  // An allowed web link whose path yields id 5 through the path rule.
  const std::string web = fill("https://{web}/inbox/5");
  // The facility emits for a lone own-scheme argument, not for one followed by a flag or for a web
  // link. The scan follows lower-case own links and allowed web links, so the upper-case link goes
  // through the event alone and the last one through both.
  const Case cases[] = {
      {{"/usr/bin/sorbenta"}, {}, false},
      {{"/usr/bin/sorbenta", "sorbenta://inbox/1", "--x"}, {navigation_script(conversation("1"))}, false},
      {{"/usr/bin/sorbenta", web}, {navigation_script(conversation("5"))}, false},
      {{"/usr/bin/sorbenta", "SORBENTA://inbox/2"}, {navigation_script(conversation("2"))}, true},
      // A no-break space survives in the event's URL (percent-encoded) but
      // not in the trimmed argument.
      {{"/usr/bin/sorbenta", "sorbenta://inbox/3\xc2\xa0"},
       {navigation_script(conversation("3%25C2%25A0")), navigation_script(conversation("3"))},
       true},
  };
  for (const Case& c : cases) {
    // A fresh application per case keeps journals and scripts apart.
    auto built = test_support::start();
    const shell::AppHandle app = built.app;
    shell::test_port::clear_journal(app);
    shell::test_port::second_launch(app, c.arguments, "/");
    EXPECT_EQ(shell::test_port::window_record(app, "main")->scripts, c.scripts) << c.arguments.back();
    const auto& entries = journal(app);
    const bool emitted =
        std::any_of(entries.begin(), entries.end(), [](const std::string& e) { return e.starts_with("emit "); });
    EXPECT_EQ(emitted, c.event) << c.arguments.back();
    // Every second launch leaves the window visible.
    EXPECT_TRUE(shell::test_port::window_record(app, "main")->visible);
  }
}

}  // namespace
}  // namespace sorbenta
