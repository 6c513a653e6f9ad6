#include "platform/urlpattern/urlpattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

urlpattern::UrlPattern compile(const urlpattern::Input& input) {
  auto pattern = urlpattern::create(input);
  EXPECT_TRUE(pattern.has_value()) << (pattern ? "" : pattern.error().message);
  return pattern ? std::move(*pattern) : urlpattern::UrlPattern{};
}

bool test_url(const urlpattern::UrlPattern& pattern, const std::string& text) {
  auto url = url::parse(text);
  EXPECT_TRUE(url.has_value()) << text;
  return url && urlpattern::test(pattern, *url);
}

TEST(UrlPattern, OriginPatternMatchesOneHostOnItsDefaultPort) {
  const auto pattern = compile(std::string("https://www.example.com/*"));
  EXPECT_EQ(pattern.protocol.pattern_string, "https");
  EXPECT_EQ(pattern.hostname.pattern_string, "www.example.com");
  EXPECT_EQ(pattern.port.pattern_string, "");
  EXPECT_EQ(pattern.pathname.pattern_string, "/*");
  EXPECT_EQ(pattern.search.pattern_string, "*");
  EXPECT_EQ(pattern.hash.pattern_string, "*");
  struct Case {
    const char* url;
    bool matches;
  } cases[] = {
      {"https://www.example.com/", true},
      {"https://www.example.com/a/b?c=d#e", true},
      {"HTTPS://WWW.EXAMPLE.COM/x", true},  // the parser lowers scheme and host
      {"https://www.example.com:443/x", true},
      {"https://user:secret@www.example.com/x", true},  // user information is matched by the "*" default
      {"http://www.example.com/", false},
      {"https://www.example.com:8443/", false},
      {"https://other.example.com/", false},
      {"https://www.example.com.evil.test/", false},
      {"https://evilwww.example.com/", false},
      {"wss://www.example.com/", false},
      {"data:text/html,<p>hi</p>", false},
  };
  for (const Case& c : cases) EXPECT_EQ(test_url(pattern, c.url), c.matches) << c.url;
}

TEST(UrlPattern, TestAgreesWithMatchOnExpressions) {
  urlpattern::Init init;
  init.pathname = "/books/:id(\\d+)/{:title}?";
  const auto pattern = compile(init);
  for (const char* text : {"https://a.test/books/12/", "https://a.test/books/12/dune", "https://a.test/books/x/"}) {
    auto url = url::parse(text);
    ASSERT_TRUE(url.has_value());
    auto matched = urlpattern::match(pattern, std::string(text));
    ASSERT_TRUE(matched.has_value());
    EXPECT_EQ(urlpattern::test(pattern, *url), matched->has_value()) << text;
  }
  auto matched = urlpattern::match(pattern, std::string("https://a.test/books/12/"));
  ASSERT_TRUE(matched.has_value() && matched->has_value());
  const auto& groups = (*matched)->pathname.groups;
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].second, "12");
  EXPECT_EQ(groups[1].second, std::nullopt);  // the optional group took no part
}

TEST(UrlPattern, MatchingStaysLinearOnHugeInputs) {
  // A nested repetition that makes backtracking engines take exponential time.
  urlpattern::Init init;
  init.pathname = "/((?:a+)+)b";
  const auto pattern = compile(init);
  const std::string text = "https://a.test/" + std::string(1 << 20, 'a') + "c";
  EXPECT_FALSE(test_url(pattern, text));
  auto matched = urlpattern::match(pattern, text);
  ASSERT_TRUE(matched.has_value());
  EXPECT_FALSE(matched->has_value());
}

TEST(UrlPattern, BadPatternsAreErrorsNotCrashes) {
  for (const char* text : {"https://a.test/(", "https://a.test/:id:id", "https://a.test/{", "https://a.test/(?x)",
                           "https://a.test/([)", "https://[::1", "https://a b.test/"}) {
    EXPECT_FALSE(urlpattern::create(std::string(text)).has_value()) << text;
  }
  EXPECT_FALSE(urlpattern::create(std::string("/relative/*")).has_value());  // no protocol, no base URL
  EXPECT_TRUE(urlpattern::create(std::string("/relative/*"), "https://a.test/").has_value());
  EXPECT_TRUE(urlpattern::create(std::string("https://a.test/\xff\xfe")).has_value());  // invalid UTF-8 reads as U+FFFD
}

}  // namespace
