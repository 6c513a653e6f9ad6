#pragma once
// URL patterns following the WHATWG URL Pattern Standard: compiling a
// pattern from a constructor string or an Init, and matching URLs against it.
//
// Matching runs in time linear in the length of the URL and never recurses
// on it (see component.h).

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/url/url.h"
#include "platform/urlpattern/component.h"
#include "platform/urlpattern/constructor_string.h"
#include "platform/urlpattern/error.h"
#include "platform/urlpattern/init.h"

namespace urlpattern {

struct UrlPattern {
  Component protocol;
  Component username;
  Component password;
  Component hostname;
  Component port;
  Component pathname;
  Component search;
  Component hash;
};

struct PatternOptions {
  bool ignore_case = false;
};

// A pattern or a URL to match: a text (constructor string or URL) or an Init.
using Input = std::variant<std::string, Init>;

// The standard's "create".
std::expected<UrlPattern, Error> create(const Input& input, std::optional<std::string_view> base_url = std::nullopt,
                                        PatternOptions options = {});

bool has_regexp_groups(const UrlPattern& pattern);

struct ComponentResult {
  std::string input;
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;  // in group order
};

struct MatchResult {
  std::vector<Input> inputs;
  ComponentResult protocol;
  ComponentResult username;
  ComponentResult password;
  ComponentResult hostname;
  ComponentResult port;
  ComponentResult pathname;
  ComponentResult search;
  ComponentResult hash;
};

// The standard's "match": none when the input does not match (or is not a
// URL); an error where the standard throws (an Init together with a base URL).
std::expected<std::optional<MatchResult>, Error> match(const UrlPattern& pattern, const Input& input,
                                                       std::optional<std::string_view> base_url = std::nullopt);

// Whether a parsed URL matches: the standard's test() for a URL record. It
// compares component by component and stops at the first that does not
// match; it allocates nothing.
bool test(const UrlPattern& pattern, const url::Url& url);

}  // namespace urlpattern
