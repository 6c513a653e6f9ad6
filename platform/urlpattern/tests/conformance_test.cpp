// Runs the web-platform-tests data of the URL Pattern Standard
// (urlpatterntestdata.json) and prints how many cases pass.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/urlpattern/urlpattern.h"

namespace {

using nlohmann::json;

// Cases that need a regular-expression feature RE2 does not have, by the
// pattern text that holds it. RE2 keeps matching linear by leaving out
// backtracking-only features.
const std::set<std::string> expected_failures = {
    // Set subtraction and intersection inside a class ("v" mode): RE2 has
    // neither, and reads the nested class differently, so such patterns are
    // refused at compilation (two cases each).
    R"x([{"pathname":"/([[a-z]--a])"}])x",
    R"x([{"pathname":"/([\\d&&[0-1]])"}])x",
};

// Copies only the keys that are present, so a missing key stays null rather than empty. "baseURL"
// maps to base_url.
urlpattern::Init to_init(const json& object) {
  urlpattern::Init init;
  auto take = [&](const char* key, std::optional<std::string>& into) {
    if (object.contains(key)) into = object[key].get<std::string>();
  };
  take("protocol", init.protocol);
  take("username", init.username);
  take("password", init.password);
  take("hostname", init.hostname);
  take("port", init.port);
  take("pathname", init.pathname);
  take("search", init.search);
  take("hash", init.hash);
  take("baseURL", init.base_url);
  return init;
}

urlpattern::Input to_input(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  return to_init(value);
}

// Looks up a component by its JSON key through pointers to members. at() throws for an unknown
// key.
const urlpattern::Component& component_of(const urlpattern::UrlPattern& p, const std::string& name) {
  static const std::map<std::string, urlpattern::Component urlpattern::UrlPattern::*> members = {
      {"protocol", &urlpattern::UrlPattern::protocol}, {"username", &urlpattern::UrlPattern::username},
      {"password", &urlpattern::UrlPattern::password}, {"hostname", &urlpattern::UrlPattern::hostname},
      {"port", &urlpattern::UrlPattern::port},         {"pathname", &urlpattern::UrlPattern::pathname},
      {"search", &urlpattern::UrlPattern::search},     {"hash", &urlpattern::UrlPattern::hash},
  };
  return p.*members.at(name);
}

const urlpattern::ComponentResult& result_of(const urlpattern::MatchResult& r, const std::string& name) {
  static const std::map<std::string, urlpattern::ComponentResult urlpattern::MatchResult::*> members = {
      {"protocol", &urlpattern::MatchResult::protocol}, {"username", &urlpattern::MatchResult::username},
      {"password", &urlpattern::MatchResult::password}, {"hostname", &urlpattern::MatchResult::hostname},
      {"port", &urlpattern::MatchResult::port},         {"pathname", &urlpattern::MatchResult::pathname},
      {"search", &urlpattern::MatchResult::search},     {"hash", &urlpattern::MatchResult::hash},
  };
  return r.*members.at(name);
}

// ignoreCase counts only when it is present and equal to true.
bool ignore_case_of(const json& options) {
  const auto found = options.find("ignoreCase");
  return found != options.end() && *found == true;
}

// Checks one case; returns an empty text when it passes, else what differs.
std::string run_case(const json& entry) {
  const json& args = entry["pattern"];
  // An expected_obj of "error" means construction must fail, and nothing else is checked.
  const bool expect_error = entry.contains("expected_obj") && entry["expected_obj"] == "error";
  // The constructor's arguments: (input, baseURL, options) or (input, options).
  urlpattern::Input input = urlpattern::Init{};
  std::optional<std::string> base_url;
  urlpattern::PatternOptions options;
  bool bad_call = false;
  // With no arguments the input is an empty Init.
  if (!args.empty()) input = to_input(args[0]);
  // A string second argument is the base URL, and an object is the options. A third argument after
  // an options object is reported as a construction error.
  if (args.size() >= 2) {
    if (args[1].is_string()) {
      base_url = args[1].get<std::string>();
    } else {
      options.ignore_case = ignore_case_of(args[1]);
      if (args.size() >= 3) bad_call = true;  // a dictionary cannot be a base URL text
    }
  }
  if (args.size() >= 3 && args[2].is_object()) options.ignore_case = ignore_case_of(args[2]);
  auto pattern = bad_call ? std::expected<urlpattern::UrlPattern, urlpattern::Error>(
                                std::unexpected(urlpattern::Error{"bad call"}))
                          : urlpattern::create(input, base_url, options);
  if (expect_error) return pattern ? "compiled, expected an error" : "";
  if (!pattern) return "failed to compile: " + pattern.error().message;

  // Each listed component's normalised pattern string must equal the expected text exactly.
  if (entry.contains("expected_obj")) {
    for (const auto& [name, expected] : entry["expected_obj"].items()) {
      const std::string& actual = component_of(*pattern, name).pattern_string;
      if (actual != expected.get<std::string>()) {
        return name + " pattern is \"" + actual + "\", expected " + expected.dump();
      }
    }
  }
  if (entry.contains("exactly_empty_components")) {
    for (const auto& name : entry["exactly_empty_components"]) {
      const std::string& actual = component_of(*pattern, name.get<std::string>()).pattern_string;
      if (!actual.empty()) return name.get<std::string>() + " pattern is \"" + actual + "\", expected empty";
    }
  }

  // Cases without expected_match stop after the construction checks.
  if (!entry.contains("expected_match")) return "";
  const json& inputs = entry["inputs"];
  urlpattern::Input match_input = urlpattern::Init{};
  std::optional<std::string> match_base;
  if (!inputs.empty()) match_input = to_input(inputs[0]);
  if (inputs.size() >= 2) match_base = inputs[1].get<std::string>();
  auto result = urlpattern::match(*pattern, match_input, match_base);
  const json& expected_match = entry["expected_match"];
  // A string expected_match means matching itself must fail. A null one means matching succeeds
  // but finds nothing.
  if (expected_match.is_string()) return result ? "matched without an error, expected an error" : "";
  if (!result) return "match failed: " + result.error().message;
  if (expected_match.is_null()) return result->has_value() ? "matched, expected no match" : "";
  if (!result->has_value()) return "no match, expected a match";
  for (const auto& [name, expected] : expected_match.items()) {
    // The "inputs" key echoes the match arguments and is not a component, so it is skipped.
    if (name == "inputs") continue;
    const urlpattern::ComponentResult& actual = result_of(**result, name);
    if (actual.input != expected["input"].get<std::string>()) {
      return name + " input is \"" + actual.input + "\", expected " + expected["input"].dump();
    }
    json groups = json::object();
    // Groups with no value become JSON null, so they compare equal to the expected nulls.
    for (const auto& [group, value] : actual.groups) groups[group] = value ? json(*value) : json(nullptr);
    if (groups != expected["groups"]) return name + " groups are " + groups.dump() + ", expected " + expected["groups"].dump();
  }
  return "";
}

// The data holds lone surrogates as \u escapes, which JSON readers refuse.
// The pattern API takes scalar value strings, which turn each lone surrogate
// into U+FFFD; do the same to the escapes before reading.
std::string replace_lone_surrogate_escapes(std::string text) {
  auto hex_value = [&](std::size_t at) -> int {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    return std::stoi(text.substr(at + 2, 4), nullptr, 16);
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escaped backslash is copied as a pair. The "u" after it is then not mistaken for the
    // start of an escape.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += "\\\\";
      ++i;
      continue;
    }
    const int value = hex_value(i);
    if (value >= 0xD800 && value <= 0xDBFF) {
      const int next = hex_value(i + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        out.append(text, i, 12);
        i += 11;
        continue;
      }
      out += "\\uFFFD";
      i += 5;
      continue;
    }
    // A low surrogate with no high one before it is also replaced.
    if (value >= 0xDC00 && value <= 0xDFFF) {
      out += "\\uFFFD";
      i += 5;
      continue;
    }
    out += text[i];
  }
  return out;
}

TEST(UrlPatternConformance, WebPlatformTestsData) {
  const std::filesystem::path path = std::filesystem::path(SORBENTA_CONFORMANCE_DIR) / "urlpatterntestdata.json";
  std::ifstream file(path, std::ios::binary);
  // The test is skipped, not failed, when the data file is missing.
  if (!file) GTEST_SKIP() << "conformance data not found at " << path;
  std::string raw(std::filesystem::file_size(path), '\0');
  file.read(raw.data(), static_cast<std::streamsize>(raw.size()));
  const json cases = json::parse(replace_lone_surrogate_escapes(raw));
  int passed = 0;
  int expected_failed = 0;
  for (const json& entry : cases) {
    const std::string failure = run_case(entry);
    if (failure.empty()) {
      ++passed;
      continue;
    }
    // Known failures are matched by the dumped JSON of the pattern arguments, in the same form as
    // the expected_failures entries.
    const std::string key = entry["pattern"].dump();
    if (expected_failures.contains(key)) {
      ++expected_failed;
      continue;
    }
    // An unexpected failure is recorded, and the loop goes on, so one run reports every failing
    // case.
    ADD_FAILURE() << entry.dump() << "\n  " << failure;
  }
  std::cout << "URL Pattern conformance: " << passed << " of " << cases.size() << " cases pass, "
            << expected_failed << " expected failures\n";
}

}  // namespace
