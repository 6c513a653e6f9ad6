// The accessors on the kinds of URL the application reads (its deep links, the
// service's pages, local pages), form-encoded queries, percent-encoding, and
// the outcomes for bad input.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/text/utf8.h"
#include "platform/url/host.h"
#include "platform/url/percent_encoding.h"
#include "platform/url/url.h"

namespace {

using Segments = std::optional<std::vector<std::string_view>>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// One row of expected accessor results. A std::nullopt host, segments, query or fragment means the
// component is absent, which differs from present but empty. The file URL row, for example,
// expects an empty host "" while the "scheme:inbox/42" row expects none. An empty port expects
// none, which the accessor also gives for the scheme's default port.
struct AccessorCase {
  const char* input;
  const char* scheme;
  std::optional<std::string_view> host;
  std::optional<std::uint16_t> port;
  Segments segments;
  std::optional<std::string_view> query;
  std::optional<std::string_view> fragment;
  const char* href;
};

// Each row is parsed without a base and checked through every accessor. Its href must then parse
// back to itself.
TEST(UrlAccessors, ApplicationUrls) {
  const AccessorCase cases[] = {
      {"sorbenta://inbox/42", "sorbenta", "inbox", {}, Segments({"42"}), {}, {},
       "sorbenta://inbox/42"},
      // The host of a non-special URL keeps its case; the scheme does not.
      {"SORBENTA://INBOX/42", "sorbenta", "INBOX", {}, Segments({"42"}), {}, {},
       "sorbenta://INBOX/42"},
      {"sorbenta://inbox", "sorbenta", "inbox", {}, std::nullopt, {}, {}, "sorbenta://inbox"},
      {"sorbenta://inbox/", "sorbenta", "inbox", {}, Segments({""}), {}, {}, "sorbenta://inbox/"},
      {"sorbenta://inbox//42", "sorbenta", "inbox", {}, Segments({"", "42"}), {}, {},
       "sorbenta://inbox//42"},
      {"sorbenta://a/inbox//42/", "sorbenta", "a", {}, Segments({"inbox", "", "42", ""}), {}, {},
       "sorbenta://a/inbox//42/"},
      {"sorbenta:inbox/42", "sorbenta", std::nullopt, {}, std::nullopt, {}, {},
       "sorbenta:inbox/42"},
      {"sorbenta://open?cid=a+b&x", "sorbenta", "open", {}, std::nullopt, "cid=a+b&x", {},
       "sorbenta://open?cid=a+b&x"},
      {"sorbenta://inbox/a%2Fb", "sorbenta", "inbox", {}, Segments({"a%2Fb"}), {}, {},
       "sorbenta://inbox/a%2Fb"},
      {"sorbenta://inbox/caf\xC3\xA9 1", "sorbenta", "inbox", {}, Segments({"caf%C3%A9%201"}), {},
       {}, "sorbenta://inbox/caf%C3%A9%201"},
      {"HTTPS://WWW.Sorbenta.COM/dashboard/conversations?conversation_id=42#top", "https",
       "www.sorbenta.com", {}, Segments({"dashboard", "conversations"}), "conversation_id=42",
       "top", "https://www.sorbenta.com/dashboard/conversations?conversation_id=42#top"},
      {"https://user:pw@api.sorbenta.com:8443/inbox/5?", "https", "api.sorbenta.com", 8443,
       Segments({"inbox", "5"}), "", {}, "https://user:pw@api.sorbenta.com:8443/inbox/5?"},
      {"http://www.sorbenta.com:80", "http", "www.sorbenta.com", {}, Segments({""}), {}, {},
       "http://www.sorbenta.com/"},
      {"wss://api.sorbenta.com/socket", "wss", "api.sorbenta.com", {}, Segments({"socket"}), {},
       {}, "wss://api.sorbenta.com/socket"},
      {"https://b\xC3\xBC" "cher.example/", "https", "xn--bcher-kva.example", {}, Segments({""}),
       {}, {}, "https://xn--bcher-kva.example/"},
      {"https://[0:0::1]:0/", "https", "[::1]", 0, Segments({""}), {}, {}, "https://[::1]:0/"},
      {"http://0x7f.1/", "http", "127.0.0.1", {}, Segments({""}), {}, {}, "http://127.0.0.1/"},
      {"file:///C|/dir/../file.txt", "file", "", {}, Segments({"C:", "file.txt"}), {}, {},
       "file:///C:/file.txt"},
      {"app://localhost/index.html", "app", "localhost", {}, Segments({"index.html"}), {}, {},
       "app://localhost/index.html"},
      {"about:blank", "about", std::nullopt, {}, std::nullopt, {}, {}, "about:blank"},
      {"data:text/plain,hi there", "data", std::nullopt, {}, std::nullopt, {}, {},
       "data:text/plain,hi there"},
      {"blob:https://www.sorbenta.com/0b1c", "blob", std::nullopt, {}, std::nullopt, {}, {},
       "blob:https://www.sorbenta.com/0b1c"},
  };
  // SCOPED_TRACE tags each failure with the row's input. An ASSERT failure returns from the whole
  // test, so the rows after a failed parse are not checked.
  for (const AccessorCase& c : cases) {
    SCOPED_TRACE(c.input);
    const auto parsed = url::parse(c.input);
    ASSERT_TRUE(parsed.has_value());
    const url::Url& u = *parsed;
    EXPECT_EQ(url::scheme(u), c.scheme);
    // The host is compared as an optional: a URL without "//" after the scheme has no host at all.
    EXPECT_EQ(url::host(u), c.host);
    EXPECT_EQ(url::port(u), c.port);
    EXPECT_EQ(url::path_segments(u), c.segments);
    EXPECT_EQ(url::query(u), c.query);
    EXPECT_EQ(url::fragment(u), c.fragment);
    EXPECT_EQ(url::href(u), c.href);
    // The serialisation is a fixed point of the parser.
    EXPECT_EQ(url::href(*url::parse(url::href(u))), c.href);
  }
}

// The username keeps "%65" undecoded. The password's '@' and ':' are percent-encoded because only
// the last '@' ends the userinfo. The origin leaves the credentials out.
TEST(UrlAccessors, Credentials) {
  const auto u = url::parse("https://us%65r:p@ss:w@www.sorbenta.com/");
  ASSERT_TRUE(u);
  EXPECT_EQ(url::username(*u), "us%65r");
  EXPECT_EQ(url::password(*u), "p%40ss%3Aw");
  EXPECT_EQ(url::origin(*u), "https://www.sorbenta.com");
  const auto no_password = url::parse("https://user:@www.sorbenta.com/");
  ASSERT_TRUE(no_password);
  // An empty password drops its ':' from the serialisation.
  EXPECT_EQ(url::href(*no_password), "https://user@www.sorbenta.com/");
  EXPECT_EQ(url::password(*no_password), "");
}

TEST(UrlParse, RelativeToBase) {
  const auto base = url::parse("https://www.sorbenta.com/dashboard/conversations?x=1#f");
  ASSERT_TRUE(base);
  // Each input is resolved against the base. "42" replaces the last segment, "" keeps the query
  // but drops the fragment, "//host" keeps only the scheme, and an absolute URL ignores the base.
  const std::pair<const char*, const char*> cases[] = {
      {"42", "https://www.sorbenta.com/dashboard/42"},
      {"../inbox/5", "https://www.sorbenta.com/inbox/5"},
      {"?conversation_id=7", "https://www.sorbenta.com/dashboard/conversations?conversation_id=7"},
      {"#top", "https://www.sorbenta.com/dashboard/conversations?x=1#top"},
      {"", "https://www.sorbenta.com/dashboard/conversations?x=1"},
      {"//api.sorbenta.com", "https://api.sorbenta.com/"},
      {"sorbenta://inbox/1", "sorbenta://inbox/1"},
  };
  for (const auto& [input, expected] : cases) {
    // &*base points into the expected held by base, which lives until the test ends.
    const auto u = url::parse(input, &*base);
    ASSERT_TRUE(u) << input;
    EXPECT_EQ(url::href(*u), expected) << input;
  }
}

// Each input must fail with exactly the listed error. For example, 65536 overflows a 16-bit port,
// "8o" is not all digits, and 256 is out of range for an IPv4 part. An opaque host holding '<'
// fails as invalid_host, not invalid_domain.
TEST(UrlParse, RefusesWithAReason) {
  const std::pair<const char*, url::ParseError> cases[] = {
      {"", url::ParseError::missing_scheme_non_relative_url},
      {"inbox/42", url::ParseError::missing_scheme_non_relative_url},
      {"https://", url::ParseError::invalid_host},
      {"https://user@/", url::ParseError::invalid_host},
      {"https://www.sorbenta.com:65536/", url::ParseError::invalid_port},
      {"https://www.sorbenta.com:8o/", url::ParseError::invalid_port},
      {"https://1.2.3.256/", url::ParseError::invalid_ipv4},
      {"https://[::1/", url::ParseError::invalid_ipv6},
      {"https://exa mple.com/", url::ParseError::invalid_domain},
      {"https://\xFF.com/", url::ParseError::invalid_domain},
      {"sorbenta://in<box/", url::ParseError::invalid_host},
  };
  for (const auto& [input, error] : cases) {
    const auto u = url::parse(input);
    ASSERT_FALSE(u) << input;
    EXPECT_EQ(u.error(), error) << input;
    EXPECT_FALSE(url::describe(u.error()).empty());
  }
}

// The NUL row builds its string with an explicit length of 20 because a plain C string would end
// at the NUL.
TEST(UrlParse, OddBytesAreEncodedNotRefused) {
  // Ill-formed UTF-8 is read as U+FFFD, NUL and controls are percent-encoded,
  // tabs and newlines are dropped, outer spaces and controls trimmed.
  const std::pair<std::string, const char*> cases[] = {
      {"sorbenta://inbox/\xFF", "sorbenta://inbox/%EF%BF%BD"},
      {std::string("sorbenta://inbox/a\0b", 20), "sorbenta://inbox/a%00b"},
      {"\x01 sorbenta://in\tbox/4\n2 \x1F", "sorbenta://inbox/42"},
      {"sorbenta:x\x7F?\x80#\xC3", "sorbenta:x%7F?%EF%BF%BD#%EF%BF%BD"},
  };
  for (const auto& [input, expected] : cases) {
    const auto u = url::parse(input);
    // The failure message prints the expected href because the input may hold unprintable bytes.
    ASSERT_TRUE(u) << expected;
    EXPECT_EQ(url::href(*u), expected);
  }
}

TEST(UrlParse, TabsAndIllFormedBytesAnywhere) {
  // Every position, across the word boundaries of the input scan.
  const std::string link = "sorbenta://inbox/0123456789";
  // A tab, LF or CR goes between every two adjacent characters, and each must vanish so that the
  // href equals the untouched link.
  for (std::size_t at = 1; at < link.size(); ++at) {
    for (const char* inserted : {"\t", "\n", "\r"}) {
      const auto u = url::parse(link.substr(0, at) + inserted + link.substr(at));
      ASSERT_TRUE(u) << at;
      EXPECT_EQ(url::href(*u), link) << at;
    }
  }
  for (std::size_t at = 17; at <= link.size(); ++at) {
    const auto u = url::parse(link.substr(0, at) + "\xFF" + link.substr(at));
    ASSERT_TRUE(u) << at;
    EXPECT_EQ(url::href(*u), link.substr(0, at) + "%EF%BF%BD" + link.substr(at)) << at;
  }
}

// The href, or the reason for failure.
std::string outcome(std::string_view input, const url::Url* base = nullptr) {
  // Success and failure are folded into one string so one EXPECT_EQ compares either. A failure
  // reads as "failure: " plus describe's text, such as "failure: invalid domain".
  const auto u = url::parse(input, base);
  return u ? std::string(url::href(*u)) : "failure: " + std::string(url::describe(u.error()));
}

TEST(UrlParse, IllFormedBytesAreReplacedBeforeTabsAndNewlinesGo) {
  // A tab or newline inside an ill-formed sequence must not join its pieces
  // into a code point: the host would then differ from the one the bytes show.
  const std::pair<std::string, const char*> cases[] = {
      {"https://x/\xC3\t\xA9", "https://x/%EF%BF%BD%EF%BF%BD"},
      {"https://\xC3\t\xA9.com/", "failure: invalid domain"},
      {"https://ex\xE3\x80\n\x82" "com/", "failure: invalid domain"},
      {"https://ex\xE3\x80\x82" "com/", "https://ex.com/"},
      {"sorbenta://in\xF0\x9F\r\x98\x80/x", "sorbenta://in%EF%BF%BD%EF%BF%BD%EF%BF%BD/x"},
  };
  // "\xC3\t\xA9" must give two replacement characters rather than a two-byte character. This means
  // replacement happens before tab removal. The intact three-byte sequence in "ex…com" is an
  // ideographic full stop, a label separator, so the result is "ex.com". "\xF0\x9F\r\x98\x80"
  // gives three replacements: one for the truncated F0 9F and one for each stray continuation
  // byte.
  for (const auto& [input, expected] : cases) EXPECT_EQ(outcome(input), expected) << input;
}

TEST(UrlParse, BytesParseAsTheirUtf8Decoding) {
  // Every string of up to three pieces, at every place of a URL, against no
  // base and a base: parsing the bytes gives what parsing their decoding gives.
  const std::string_view pieces[] = {"\xC3", "\xA9", "\xE3\x80", "\x82", "\xF0\x9F", "\x98\x80",
                                     "\xED\xA0\x80", "\xFF", "\xC3\xA9", "\t", "\n", "\r",
                                     "a", ".", "%", " "};
  // Each pair is the text before and after the generated middle. The pair {"", ""} makes the
  // middle the whole input.
  const std::pair<std::string_view, std::string_view> places[] = {
      {"https://", ".com/p"}, {"https://x/", "/y"},     {"https://x/?", "#f"},
      {"https://x/#", ""},    {"https://u", "@x/"},     {"sorbenta:", "?q"},
      {"sorbenta://", "/p"},  {"", ""},
  };
  const auto base = url::parse("https://www.sorbenta.com/a/b?c#d");
  ASSERT_TRUE(base);
  // Starting from {""}, each round appends every piece to every string present at the round's
  // start. The sizes go 1, 17, 289 and then 4913 (17^3) strings, duplicates included.
  std::vector<std::string> strings = {""};
  for (int length = 0; length < 3; ++length) {
    // The snapshot of the size keeps the loop from extending strings added in the same round.
    const std::size_t count = strings.size();
    for (std::size_t i = 0; i < count; ++i) {
      for (const std::string_view piece : pieces) strings.push_back(strings[i] + std::string(piece));
    }
  }
  int differ = 0;
  for (const auto& [before, after] : places) {
    for (const std::string& middle : strings) {
      const std::string bytes = std::string(before) + middle + std::string(after);
      std::string decoded;
      // The reference input is the same bytes after UTF-8 decoding, with ill-formed sequences
      // replaced by U+FFFD.
      text::append_utf8_replacing_errors(decoded, bytes);
      for (const url::Url* b : {static_cast<const url::Url*>(nullptr), &*base}) {
        // Every difference is counted, but only the first ten are reported, so a systematic fault
        // does not flood the log.
        if (outcome(bytes, b) != outcome(decoded, b) && ++differ <= 10) {
          ADD_FAILURE() << "bytes " << testing::PrintToString(bytes) << " give " << outcome(bytes, b)
                        << ", their decoding " << outcome(decoded, b);
        }
      }
    }
  }
  EXPECT_EQ(differ, 0);
}

TEST(UrlParse, LongInputsParse) {
  std::string path = "https://www.sorbenta.com/";
  // Each "a/../" cancels out, leaving 200000 pops. The 1 << 20 'x' bytes then form one segment, so
  // the pathname is "/" plus 1048576 bytes.
  for (int i = 0; i < 200000; ++i) path += "a/../";
  path.append(1 << 20, 'x');
  const auto u = url::parse(path);
  ASSERT_TRUE(u);
  EXPECT_EQ(url::pathname(*u).size(), std::size_t{1} + (1 << 20));
}

TEST(FormUrlencoded, ParsesPairs) {
  // "&&cid=a+b&&" skips its empty pieces and turns '+' into a space. "c%69d=a%2Fb=c" splits at the
  // first '=' only. "%zz%4" stays as it is, since those escapes are invalid. "%FF%C3" decodes to
  // ill-formed bytes, which become two U+FFFD. "%2B+%20" gives "+  " because decoding comes after
  // the '+' to space step.
  const std::pair<const char*, Pairs> cases[] = {
      {"cid=7&conversation_id=8", {{"cid", "7"}, {"conversation_id", "8"}}},
      {"&&cid=a+b&&", {{"cid", "a b"}}},
      {"cid", {{"cid", ""}}},
      {"=x&cid=", {{"", "x"}, {"cid", ""}}},
      {"c%69d=a%2Fb=c", {{"cid", "a/b=c"}}},
      {"a=%zz%4", {{"a", "%zz%4"}}},
      {"a=%FF%C3", {{"a", "\xEF\xBF\xBD\xEF\xBF\xBD"}}},
      {"a=%2B+%20", {{"a", "+  "}}},
      {"", {}},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(url::parse_form_urlencoded(input), expected) << input;
  }
}

TEST(PercentEncoding, SetsAndDecoding) {
  // Each byte of a multi-byte character is escaped on its own, as in %E2%80%BD.
  EXPECT_EQ(url::percent_encode("Say what\xE2\x80\xBD", url::EncodeSet::userinfo),
            "Say%20what%E2%80%BD");
  EXPECT_EQ(url::percent_encode("a b/c?d#e", url::EncodeSet::path), "a%20b/c%3Fd%23e");
  EXPECT_EQ(url::percent_encode("a b'#", url::EncodeSet::special_query), "a%20b%27%23");
  // With space_as_plus, a space becomes '+'. A literal '+' and '~' are escaped, while '*' stays.
  EXPECT_EQ(url::percent_encode("a b+~*", url::EncodeSet::application_x_www_form_urlencoded, true),
            "a+b%2B%7E*");
  EXPECT_EQ(url::percent_encode("$&+,", url::EncodeSet::component), "%24%26%2B%2C");
  EXPECT_TRUE(url::in_encode_set(0x7F, url::EncodeSet::c0_control));
  EXPECT_FALSE(url::in_encode_set('~', url::EncodeSet::c0_control));
  // Only well-formed escapes decode: "%25" gives "%", "%41" gives "A" and lower-case "%4a" gives
  // "J". "%s", "%1G" and a trailing "%" are kept.
  EXPECT_EQ(url::percent_decode("%25%s%1G%41%4a%"), "%%s%1GAJ%");
}

TEST(PercentEncoding, LongMixedTextMatchesByteByByteEncoding) {
  // Runs of plain bytes and stretches with escapes are taken in blocks of
  // eight and of 256 bytes: every set, every length and offset across those
  // blocks, against the plain byte-by-byte definition.
  std::string text;
  for (int i = 0; i < 700; ++i) {
    const int kind = (i * 7919) % 13;
    // (i * 7919) % 13 scatters the odd bytes. Kinds 0 to 3 give a space, a lone 0xC3, '#' or DEL,
    // and every other kind gives a letter. From 301 to 399, long runs of plain letters are added.
    text += kind == 0 ? ' ' : kind == 1 ? '\xC3' : kind == 2 ? '#' : kind == 3 ? '\x7F' : 'a' + i % 26;
    if (i > 300 && i < 400) text += "plainplain";
  }
  // The casts cover every enumerator because they are declared consecutively from c0_control,
  // which is 0.
  for (unsigned set = 0; set <= static_cast<unsigned>(url::EncodeSet::application_x_www_form_urlencoded);
       ++set) {
    for (const bool plus : {false, true}) {
      // Offsets 3 and 301 shift where the blocks fall relative to the odd bytes and the plain
      // runs.
      for (const std::size_t offset : {std::size_t{0}, std::size_t{3}, std::size_t{301}}) {
        const std::string_view input = std::string_view(text).substr(offset);
        std::string expected;
        // The reference encodes byte by byte, with no UTF-8 decoding, so a lone 0xC3 is expected
        // as %C3.
        for (const char c : input) {
          const auto byte = static_cast<unsigned char>(c);
          if (!url::in_encode_set(byte, static_cast<url::EncodeSet>(set))) {
            expected += c;
          } else if (plus && c == ' ') {
            expected += '+';
          } else {
            constexpr char hex[] = "0123456789ABCDEF";
            // The high nibble, then the low one: 0x7F gives "%7F".
            expected += {'%', hex[byte >> 4], hex[byte & 0xF]};
          }
        }
        EXPECT_EQ(url::percent_encode(input, static_cast<url::EncodeSet>(set), plus), expected)
            << "set " << set << " plus " << plus << " offset " << offset;
      }
    }
  }
}

TEST(UrlParse, OpaquePathsOfDataUrls) {
  // A space stays unless a '?' or '#' follows it; controls and non-ASCII are
  // encoded; long runs are copied whole.
  const std::string base64(5000, 'Q');
  // Only a space directly before '?' or '#' is encoded, so "c ?q" becomes "c%20?q". The 5000-byte
  // runs must come out whole.
  const std::pair<std::string, std::string> cases[] = {
      {"data:text/plain,a b  c ?q#f", "data:text/plain,a b  c%20?q#f"},
      {"data:,x #y", "data:,x%20#y"},
      {"data:,\x01\xC3\xA9\x7F" + base64, "data:,%01%C3%A9%7F" + base64},
      {"data:image/png;base64," + base64 + " ?", "data:image/png;base64," + base64 + "%20?"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(outcome(input), expected);
}

TEST(HostParser, KindsOfHost) {
  // Each row holds the input, the is_opaque flag and the result, where none expects failure. "09"
  // fails as a bad number part, "example.255" fails because a numeric last label makes it IPv4,
  // and '^' is a forbidden domain code point. An opaque host keeps its case and percent-encodes
  // non-ASCII.
  const std::tuple<const char*, bool, std::optional<std::string>> cases[] = {
      {"EXAMPLE.COM", false, "example.com"},   {"EXAMPLE.COM", true, "EXAMPLE.COM"},
      {"example%2Ecom", false, "example.com"}, {"fa\xC3\x9F.example", false, "xn--fa-hia.example"},
      {"fa\xC3\x9F.example", true, "fa%C3%9F.example"},
      {"0xffffffff", false, "255.255.255.255"}, {"0", true, "0"},
      {"[0:0::1]", true, "[::1]"},              {"09", false, std::nullopt},
      {"example.255", false, std::nullopt},     {"example^example", false, std::nullopt},
  };
  for (const auto& [input, opaque, expected] : cases) {
    const auto host = url::parse_host(input, opaque);
    // Mapping the expected to an optional string lets one comparison cover both results and
    // failures.
    EXPECT_EQ(host ? std::optional<std::string>(*host) : std::nullopt, expected) << input;
  }
  EXPECT_EQ(url::domain_to_ascii("a\xE2\x80\xA0--"), "xn--a---kp0a");
  // A label that decodes to one beginning with "xn--" is refused; a label
  // with hyphens in third and fourth place is not.
  EXPECT_FALSE(url::domain_to_ascii("\xC3\xBC.xn--xn---3ra"));
  // Hyphens in the third and fourth places fail only when the label also starts with "xn--" after
  // decoding.
  EXPECT_EQ(url::domain_to_ascii("\xC3\xBC.ab--c"), "xn--tda.ab--c");
  EXPECT_FALSE(url::domain_to_ascii("a\xE2\x80\xA0--", true));  // hyphens checked when strict
  EXPECT_EQ(url::domain_to_ascii("www.Sorbenta.com", true), "www.sorbenta.com");
}

// Long domains are converted label chunk by label chunk; the result must be
// the one a single conversion gives, the Bidi rule across chunks included.
TEST(HostParser, ChunkedDomainConversionAgreesWithWholeConversion) {
  const char* const domains[] = {
      "b\xC3\xBC" "cher.example.",
      "\xD7\x90.a1",                // right-to-left label, left-to-right label: fine
      "\xD7\x90.1a",                // a label beginning with a digit in a Bidi domain
      "1a.b\xC3\xBC.\xD7\x90",
      "1a.b\xC3\xBC" "cher",        // no right-to-left label: no Bidi rule
      "\xD8\xA7\xD9\x84.\xD7\x90\xD9\xA1",  // AL and AN
      "a..b\xC3\xBC",
      "xn--zca.\xC3\x9F",
      "a\xE2\x80\x8D.b\xC3\xBC",           // joiner without context
      "\xC3\xBC.xn--xn---3ra",
      "\xEF\xBC\x8E\xC3\xBC\xE3\x80\x82x",  // full-width and ideographic full stops
  };
  for (const char* domain : domains) {
    for (const bool strict : {false, true}) {
      // For every domain, in both non-strict and strict mode, the four-argument call must equal
      // the plain two-argument conversion.
      EXPECT_EQ(url::detail::unicode_to_ascii(domain, strict, 0, 1),
                url::detail::unicode_to_ascii(domain, strict))
          << domain << (strict ? " strict" : "");
    }
  }
  std::string labels;
  for (int i = 0; i < 400; ++i) labels += "b\xC3\xBC" "cher.";
  std::string expected;
  for (int i = 0; i < 400; ++i) expected += "xn--bcher-kva.";
  // Each of the 400 "b\xC3\xBC" "cher." labels becomes "xn--bcher-kva.", and "1a." passes through
  // because no label is right-to-left.
  EXPECT_EQ(url::domain_to_ascii(labels + "1a."), expected + "1a.");
  // A right-to-left first label and a digit-first label 400 labels later must still fail the Bidi
  // rule together.
  EXPECT_FALSE(url::domain_to_ascii("\xD7\x90." + labels + "1a"));
  EXPECT_FALSE(url::domain_to_ascii(labels + "1a.\xD7\x90"));
  // Ending with "a1" instead of "1a" satisfies the rule, so the conversion succeeds.
  EXPECT_TRUE(url::domain_to_ascii("\xD7\x90." + labels + "a1"));
}

}  // namespace
