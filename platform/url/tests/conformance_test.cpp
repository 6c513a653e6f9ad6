// The web-platform-tests data of the WHATWG URL Standard, read from
// SORBENTA_CONFORMANCE_DIR: every parsing case of urltestdata.json, every
// domain of toascii.json and every percent-encoding case. Each test prints its
// pass count and is skipped when the data is absent.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "platform/url/url.h"

namespace {

using nlohmann::json;

std::optional<json> load(const std::string& name) {
  std::ifstream file(std::string(SORBENTA_CONFORMANCE_DIR) + "/" + name);
  if (!file) return std::nullopt;
  return json::parse(file);
}

// Domains that fail only because ICU 72 implements UTS #46 for Unicode 15.0
// while the test data follows UTS #46 for Unicode 15.1, whose mapping table
// changed these code points. Keyed by input.
const std::set<std::string> unicode_version_failures = {
    "look\u180Eout.net",      // U+180E: disallowed in 15.0, ignored since 15.1
    "look\u206Bout.net",      // U+206B: disallowed in 15.0, ignored since 15.1
    "\u04C0.com",             // U+04C0: disallowed in 15.0, mapped to U+04CF since 15.1
    "\U0002F868.com",         // U+2F868: disallowed in 15.0, mapped to U+36FC since 15.1
    "\u2183.com",             // U+2183: disallowed in 15.0, mapped to U+2184 since 15.1
    "\u1E9E.com",             // U+1E9E: mapped to "ss" in 15.0, to U+00DF since 15.1
    "\u1E9E.foo.com",
};

TEST(UrlConformance, UrlTestData) {
  const std::optional<json> data = load("urltestdata.json");
  if (!data) GTEST_SKIP() << "urltestdata.json not found in " << SORBENTA_CONFORMANCE_DIR;
  int cases = 0;
  int passed = 0;
  for (const json& test : *data) {
    if (!test.is_object()) continue;
    ++cases;
    const std::string input = test.at("input").get<std::string>();
    std::optional<std::expected<url::Url, url::ParseError>> base;
    if (test.contains("base") && !test.at("base").is_null()) {
      base = url::parse(test.at("base").get<std::string>());
    }
    if (base && !*base) {
      ADD_FAILURE() << "base does not parse: " << test.at("base");
      continue;
    }
    const auto result = url::parse(input, base ? &**base : nullptr);
    std::string mismatch;
    if (test.value("failure", false)) {
      if (result) mismatch = "parsed as " + std::string(url::href(*result)) + ", expected failure";
    } else if (!result) {
      mismatch = "failed: " + std::string(url::describe(result.error()));
    } else {
      const url::Url& u = *result;
      const std::pair<const char*, std::string_view> fields[] = {
          {"href", url::href(u)},         {"protocol", url::protocol(u)},
          {"username", url::username(u)}, {"password", url::password(u)},
          {"host", url::host_and_port(u)}, {"hostname", url::hostname(u)},
          {"port", url::port_text(u)},    {"pathname", url::pathname(u)},
          {"search", url::search(u)},     {"hash", url::hash(u)},
      };
      for (const auto& [name, actual] : fields) {
        const std::string expected = test.at(name).get<std::string>();
        if (actual != expected) {
          mismatch += std::string(name) + " is \"" + std::string(actual) + "\", expected \"" +
                      expected + "\"; ";
        }
      }
      if (test.contains("origin") && url::origin(u) != test.at("origin").get<std::string>()) {
        mismatch += "origin is \"" + url::origin(u) + "\"; ";
      }
    }
    if (mismatch.empty()) {
      ++passed;
    } else if (!unicode_version_failures.contains(input)) {
      ADD_FAILURE() << "input " << json(input) << " base " << test.value("base", json()) << ": "
                    << mismatch;
    }
  }
  std::cout << "urltestdata.json: " << passed << " of " << cases << " cases pass\n";
}

TEST(UrlConformance, ToAscii) {
  const std::optional<json> data = load("toascii.json");
  if (!data) GTEST_SKIP() << "toascii.json not found in " << SORBENTA_CONFORMANCE_DIR;
  int cases = 0;
  int passed = 0;
  int known = 0;
  for (const json& test : *data) {
    if (!test.is_object()) continue;
    ++cases;
    const std::string input = test.at("input").get<std::string>();
    const auto result = url::parse("https://" + input + "/x");
    std::string mismatch;
    if (test.at("output").is_null()) {
      if (result) mismatch = "parsed with host " + std::string(url::hostname(*result));
    } else if (!result) {
      mismatch = "failed: " + std::string(url::describe(result.error()));
    } else {
      const std::string expected = test.at("output").get<std::string>();
      if (url::host_and_port(*result) != expected || url::hostname(*result) != expected ||
          url::pathname(*result) != "/x") {
        mismatch = "host is " + std::string(url::host_and_port(*result));
      }
    }
    if (mismatch.empty()) {
      ++passed;
    } else if (unicode_version_failures.contains(input)) {
      ++known;
    } else {
      ADD_FAILURE() << "domain " << json(input) << ": " << mismatch;
    }
  }
  std::cout << "toascii.json: " << passed << " of " << cases << " cases pass, " << known
            << " fail for ICU's older Unicode version\n";
}

// Query and fragment of "https://doesnotmatter.invalid/?<input>#<input>".
// Only the UTF-8 output applies: this parser has no other encodings (the
// legacy encodings matter only to HTML documents).
TEST(UrlConformance, PercentEncoding) {
  const std::optional<json> data = load("percent-encoding.json");
  if (!data) GTEST_SKIP() << "percent-encoding.json not found in " << SORBENTA_CONFORMANCE_DIR;
  int cases = 0;
  int passed = 0;
  for (const json& test : *data) {
    if (!test.is_object()) continue;
    ++cases;
    const std::string input = test.at("input").get<std::string>();
    const std::string expected = test.at("output").at("utf-8").get<std::string>();
    const auto result = url::parse("https://doesnotmatter.invalid/?" + input + "#" + input);
    if (result && url::search(*result) == "?" + expected && url::hash(*result) == "#" + expected) {
      ++passed;
    } else {
      ADD_FAILURE() << "input " << json(input) << " gives "
                    << (result ? std::string(url::href(*result)) : "failure");
    }
  }
  std::cout << "percent-encoding.json: " << passed << " of " << cases << " cases pass\n";
}

}  // namespace
