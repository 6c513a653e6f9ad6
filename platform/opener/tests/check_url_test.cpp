// Which URLs the opener's scopes let through.

#include <gtest/gtest.h>

#include "platform/opener/opener.h"

namespace {

// Wraps each glob as an object {"url": glob}, the shape check_open_url reads from allow and deny
// entries; the deny list may be left out.
acl::ScopeLists lists_of(std::initializer_list<const char*> allow, std::initializer_list<const char*> deny = {}) {
  acl::ScopeLists lists;
  for (const char* url : allow) lists.allow.push_back(opener::Json{{"url", url}});
  for (const char* url : deny) lists.deny.push_back(opener::Json{{"url", url}});
  return lists;
}

// Allows only mail, phone and plain web links, chosen by scheme; the tests below share it and
// never change it.
const acl::ScopeLists default_scope = lists_of({"mailto:*", "tel:*", "http://*", "https://*"});

struct Case {
  const char* url;
  const char* opened;  // the serialised URL, or null when refused
};

TEST(CheckOpenUrl, DefaultScopeAllowsWebMailAndPhoneLinksOnly) {
  const Case cases[] = {
      {"https://www.example.com/a?b#c", "https://www.example.com/a?b#c"},
      {"http://example.com", "http://example.com/"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"tel:+15551234", "tel:+15551234"},
      {"HTTPS://X", "https://x/"},
      {"  https://x/\t", "https://x/"},
      {"https://x/a b", "https://x/a%20b"},
      {"javascript:alert(1)", nullptr},
      {"file:///etc/passwd", nullptr},
      {"ftp://x/", nullptr},
      {"data:text/html,<script>alert(1)</script>", nullptr},
      {"sorbenta://inbox/1", nullptr},
      {"https://", nullptr},
      {"not a url", nullptr},
      {"", nullptr},
      {"//example.com/", nullptr},
      {"mailto", nullptr},
  };
  // One list in the span, though check_open_url takes any number of them.
  const acl::ScopeLists* scopes[] = {&default_scope};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto checked = opener::check_open_url(c.url, scopes);
    if (c.opened != nullptr) {
      // On an unexpected refusal the refusal text is printed, so the failing case shows why.
      ASSERT_TRUE(checked.has_value()) << checked.error();
      EXPECT_EQ(*checked, c.opened);
    } else {
      // When a case that should fail is allowed, the serialised URL it produced is printed
      // instead.
      ASSERT_FALSE(checked.has_value()) << *checked;
      // The refusal repeats the text as it was given, not the serialised form.
      EXPECT_EQ(checked.error(), std::string("Not allowed to open url ") + c.url);
    }
  }
}

TEST(CheckOpenUrl, DenyWinsAndScopesCombine) {
  const acl::ScopeLists deny_host = lists_of({}, {"https://blocked.example/*"});
  const acl::ScopeLists only_one = lists_of({"https://one.example/*"});
  {
    // The allow and the deny sit in different lists, and a denial in any list of the span still
    // wins.
    const acl::ScopeLists* scopes[] = {&default_scope, &deny_host};
    EXPECT_FALSE(opener::check_open_url("https://blocked.example/x", scopes));
    EXPECT_TRUE(opener::check_open_url("https://other.example/x", scopes));
  }
  {
    const acl::ScopeLists* scopes[] = {&only_one};
    EXPECT_TRUE(opener::check_open_url("https://one.example/x", scopes));
    // The glob runs over the whole serialisation: no prefix match.
    EXPECT_FALSE(opener::check_open_url("https://one.example.evil/x", scopes));
    // Only the scheme differs, and the glob's literal https prefix must match from the first
    // character.
    EXPECT_FALSE(opener::check_open_url("http://one.example/x", scopes));
  }
  // No scope at all allows nothing.
  EXPECT_FALSE(opener::check_open_url("https://x/", {}));
}

TEST(CheckOpenUrl, MalformedScopeEntriesNeverWiden) {
  acl::ScopeLists broken_allow;
  // These four entries each fail a different requirement: not an object, a url that is not text, a
  // glob that does not compile, and no url at all. None of them may allow anything.
  broken_allow.allow = {opener::Json("https://*"), opener::Json{{"url", 5}}, opener::Json{{"url", "[z-a]"}},
                        opener::Json::object()};
  const acl::ScopeLists* allow_scopes[] = {&broken_allow};
  EXPECT_FALSE(opener::check_open_url("https://x/", allow_scopes));

  acl::ScopeLists broken_deny = default_scope;
  // The allow side is the working default scope, so the refusal here comes from the broken deny
  // entry alone.
  broken_deny.deny = {opener::Json{{"url", "[unclosed"}}};
  const acl::ScopeLists* deny_scopes[] = {&broken_deny};
  EXPECT_FALSE(opener::check_open_url("https://x/", deny_scopes));
}

}  // namespace
