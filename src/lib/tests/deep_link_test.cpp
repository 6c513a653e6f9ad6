// Deep-link resolution: what each link text makes the main window do.

#include "src/lib/deep_link.h"

#include <gtest/gtest.h>

#include "src/lib/main_window.h"
#include "src/lib/service_urls.h"
#include "src/lib/tests/test_support.h"

namespace sorbenta {
namespace {

using test_support::fill;
using test_support::navigation_script;

// What the main window did for one link.
enum class Outcome { untouched, shown, navigated };

struct Case {
  const char* link;
  Outcome outcome;
  const char* target = "";  // "id:<sent id>" for the conversation page, else the URL
};

void check(std::initializer_list<Case> cases) {
  auto built = test_support::start();
  ASSERT_TRUE(built.setup);
  const shell::AppHandle app = built.app;
  auto window = shell::find_window(app, main_window_label);
  ASSERT_TRUE(window);
  shell::test_port::WindowRecord& record = shell::test_port::window_record(*window);
  for (const Case& c : cases) {
    const std::string link = fill(c.link);
    (void)shell::hide(*window);
    record.scripts.clear();
    handle_deep_link(app, link);
    SCOPED_TRACE(link);
    EXPECT_EQ(record.visible, c.outcome != Outcome::untouched);
    if (c.outcome != Outcome::navigated) {
      EXPECT_TRUE(record.scripts.empty());
      continue;
    }
    std::string target = fill(c.target);
    if (target.starts_with("id:")) target = std::string(conversation_page_url_prefix) + target.substr(3);
    EXPECT_EQ(record.scripts, std::vector<std::string>{navigation_script(target)});
  }
}

TEST(DeepLink, OwnSchemeLinks) {
  check({
      {"sorbenta://inbox/42", Outcome::navigated, "id:42"},
      {"sorbenta://conversation/42", Outcome::navigated, "id:42"},
      {"SORBENTA://INBOX/42", Outcome::navigated, "id:42"},
      {"sorbenta://inbox/x/y", Outcome::navigated, "id:x"},
      {"sorbenta://conversations/9", Outcome::shown},
      {"sorbenta://open/conversations/9", Outcome::navigated, "id:9"},
      {"sorbenta://a/INBOX/42", Outcome::navigated, "id:42"},
      {"sorbenta://a/inbox//42", Outcome::navigated, "id:42"},
      {"sorbenta://inbox//42", Outcome::shown},
      {"sorbenta://a/inbox/conversation/7", Outcome::navigated, "id:conversation"},
      {"sorbenta://inbox", Outcome::shown},
      {"sorbenta://inbox/", Outcome::shown},
      {"sorbenta:inbox/42", Outcome::shown},
      {"sorbenta://inbox/%C3%A9", Outcome::navigated, "id:%25C3%25A9"},
  });
}

TEST(DeepLink, QueryRuleComesFirstAndDecodes) {
  check({
      {"sorbenta://open?cid=7", Outcome::navigated, "id:7"},
      {"sorbenta://open?conversation_id=7", Outcome::navigated, "id:7"},
      {"sorbenta://inbox/42?cid=7", Outcome::navigated, "id:7"},
      {"sorbenta://open?cid=&conversation_id=8", Outcome::navigated, "id:8"},
      {"sorbenta://open?cid=+&cid=9", Outcome::navigated, "id:9"},
      {"sorbenta://open?CID=7", Outcome::shown},
      {"sorbenta://open?c%69d=7", Outcome::navigated, "id:7"},
      {"sorbenta://open?cid=a+b", Outcome::navigated, "id:a%20b"},
      {"sorbenta://open?cid=a%2Fb", Outcome::navigated, "id:a%2Fb"},
      {"sorbenta://inbox/a%2Fb", Outcome::navigated, "id:a%252Fb"},
      {"sorbenta://open?cid=+42+", Outcome::navigated, "id:42"},
      {"sorbenta://open?cid=A-z.0_~", Outcome::navigated, "id:A-z.0_~"},
      {"sorbenta://open?cid=%C3%A9%22", Outcome::navigated, "id:%C3%A9%22"},
      {"sorbenta://open?cid=7#cid=8", Outcome::navigated, "id:7"},
  });
}

TEST(DeepLink, WebLinksPassTheGateOnlyToServiceHosts) {
  check({
      {"https://{web}/dashboard/conversations?conversation_id=42", Outcome::navigated, "id:42"},
      {"https://{web}/inbox/5", Outcome::navigated, "id:5"},
      {"http://{web}/inbox/5", Outcome::navigated, "id:5"},
      {"https://{web}/dashboard/conversations", Outcome::navigated, "https://{web}/dashboard/conversations"},
      {"http://{api}/v1/status", Outcome::navigated, "http://{api}/v1/status"},
      {"https://evil.example/inbox/5", Outcome::untouched},
      {"https://evil.example/", Outcome::untouched},
      {"https://", Outcome::untouched},
      {"HTTPS://evil.example/inbox/5", Outcome::navigated, "id:5"},
      {"HTTPS://evil.example/", Outcome::shown},
      {"ws://{web}/inbox/5", Outcome::navigated, "id:5"},
      {" \t\xc2\xa0https://{web}/inbox/5\xe3\x80\x80\n", Outcome::navigated, "id:5"},
      {"", Outcome::untouched},
      {" \xe2\x80\xa8 ", Outcome::untouched},
      {"no url at all", Outcome::shown},
  });
}

TEST(DeepLink, LinkTextReachesThePageAsOneStringArgument) {
  check({
      {"https://{web}/a\"b\\c", Outcome::navigated, "https://{web}/a\\\"b\\\\c"},
      {"https://{web}/\");alert(1);(\"", Outcome::navigated, "https://{web}/\\\");alert(1);(\\\""},
  });
}

TEST(DeepLink, NothingHappensWithoutAMainWindowOrWhenEvalFails) {
  auto built = shell::test_port::build_app(shell::app_builder_default(), shell::AppContext{});
  handle_deep_link(built.app, "sorbenta://inbox/1");  // no window: silent
  EXPECT_EQ(shell::test_port::journal(built.app).size(), 1u);  // only "setup"

  auto started = test_support::start();
  shell::test_port::failures(started.app).eval = true;
  handle_deep_link(started.app, "sorbenta://inbox/1");
  EXPECT_TRUE(shell::test_port::window_record(started.app, "main")->scripts.empty());
}

}  // namespace
}  // namespace sorbenta
