// The navigation policy: which URLs the main window may go to.

#include "src/lib/navigation_policy.h"

#include <gtest/gtest.h>

#include "src/lib/tests/test_support.h"

namespace sorbenta {
namespace {

using test_support::fill;

struct Case {
  const char* url;
  bool allowed;
};

void check(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    const std::string text = fill(c.url);
    const auto parsed = url::parse(text);
    if (!parsed) {
      // Text the parser refuses never reaches the policy: it is no navigation.
      EXPECT_FALSE(c.allowed) << text << " does not parse";
      continue;
    }
    EXPECT_EQ(is_navigation_allowed(*parsed), c.allowed) << text << " -> " << url::href(*parsed);
    EXPECT_EQ(filter_navigation(*parsed), c.allowed) << text;
  }
}

TEST(NavigationPolicy, ServiceHostsUnderWebSchemes) {
  check({
      {"https://{web}/dashboard/conversations", true},
      {"HTTPS://{web}/dashboard/conversations", true},
      {"https://WWW.{bare}/", true},
      {"https://{bare}/", true},
      {"wss://{api}/socket", true},
      {"ws://{web}:8080/x?y#z", true},
      {"http://user:pw@{api}:1/path?q=1#f", true},
      {"ftp://{web}/", false},
      {"sorbenta://{web}/inbox/1", false},
      {"mailto:someone@{web}", false},
      {"https://localhost/", false},
      {"https://127.0.0.1/", false},
      {"https://[::1]/", false},
      {"https://shop.{bare}/", false},
      {"https://www.api.{bare}/", false},
  });
}

TEST(NavigationPolicy, LocalSchemesWhateverTheRest) {
  for (const std::string_view scheme : local_schemes) {
    const auto parsed = url::parse(std::string(scheme) + "://evil.example/x");
    ASSERT_TRUE(parsed) << scheme;
    EXPECT_TRUE(is_navigation_allowed(*parsed)) << scheme;
  }
  check({{"about:blank", true},
         {"data:text/html,<p>x", true},
         {"blob:https://evil.example/1", true},
         {"file:///etc/passwd", true},
         {"app://localhost/index.html", true},
         {"ABOUT:blank", true},
         {"javascript:alert(1)", false},
         {"abouts:blank", false},
         {"a:b", false},
         {"webcal://{web}/", false}});
}

// Spellings that try to smuggle another host past a comparison with the
// service's hosts: the parser sees the real host, and the policy refuses it.
TEST(NavigationPolicy, BypassAttemptsAreRefused) {
  check({
      // user information
      {"https://{web}@evil.example/", false},
      {"https://{web}:443@evil.example/", false},
      {"https://evil.example#@{web}/", false},
      {"https://evil.example?@{web}/", false},
      // backslashes
      {"https://evil.example\\{web}", false},
      {"https://evil.example\\@{web}/", false},
      {"https:\\\\evil.example\\{web}", false},
      // percent-encoded hosts
      {"https://{web}%2Eevil.example/", false},
      {"https://evil%2Eexample%2F{web}/", false},
      {"https://{web}%00/", false},
      // internationalised hosts
      {"https://www.sorbenta.c\xce\xbfm/", false},  // Greek omicron
      {"https://xn--www-{bare}/", false},
      {"https://{web}\xe3\x80\x82" "evil.example/", false},  // ideographic full stop
      // trailing dots
      {"https://{web}./", false},
      {"https://{bare}./", false},
      {"https://{api}../", false},
      // numeric IPv4 forms
      {"https://2130706433/", false},
      {"https://0x7f.1/", false},
      {"https://0177.0.0.1/", false},
      {"https://127.1/", false},
      // hosts that merely contain a service host
      {"https://{web}.evil.example/", false},
      {"https://evil{bare}/", false},
      {"https://evil-{bare}/", false},
      {"https://{bare}.evil/", false},
      {"https://a.{api}/", false},
      {"https://{api}-evil.example/", false},
  });
}

// The parser lower-cases web hosts; a record that carries capitals anyway is
// still compared without regard to ASCII case, and only ASCII case.
TEST(NavigationPolicy, HostComparisonIgnoresAsciiCaseOnly) {
  auto target = url::parse(fill("https://{api}/"));
  ASSERT_TRUE(target);
  for (std::uint32_t i = target->host_start; i < target->host_end; ++i)
    if (target->href[i] >= 'a' && target->href[i] <= 'z') target->href[i] = static_cast<char>(target->href[i] - 32);
  ASSERT_NE(url::host(*target), fill("{api}"));  // now in capitals
  EXPECT_TRUE(is_navigation_allowed(*target)) << url::href(*target);
  target->href[target->host_start + 1] = '@';  // one byte off in a non-letter way
  EXPECT_FALSE(is_navigation_allowed(*target)) << url::href(*target);
}

// Spellings the parser turns into a service host are that host: the web
// view goes where the parser says.
TEST(NavigationPolicy, EquivalentSpellingsOfAServiceHostAreThatHost) {
  check({
      {"https://www%2E{bare}/", true},
      {"https://WWW.{bare}:443/", true},
      {"https://www\xef\xbc\x8e{bare}/", true},  // full-width full stop
      {"  https://{web}/  ", true},
  });
}

}  // namespace
}  // namespace sorbenta
