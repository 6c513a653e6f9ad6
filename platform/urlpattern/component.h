#pragma once
// A compiled component of a URL pattern: its normalised pattern string, its
// group names and its matcher (WHATWG URL Pattern Standard, "compile a
// component").
//
// The standard matches with an ECMAScript regular expression. We generate
// the same expression and compile it with RE2, whose matching takes time
// linear in the input and never recurses on it. Components whose part list
// needs no regular expression (a fixed text, or one "*" between fixed
// texts, the common case) are matched by comparing texts, as the standard
// allows; their matches are exactly the expression's.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/urlpattern/error.h"
#include "platform/urlpattern/parts.h"

namespace re2 {
class RE2;
}

namespace urlpattern {

struct Component {
  enum class Matcher : std::uint8_t {
    fixed,      // input equals `literal_prefix`
    wildcard,   // input starts with `literal_prefix` and ends with `literal_suffix`
    expression, // `expression` matches the whole input
  };

  std::string pattern_string;
  std::vector<std::string> group_name_list;
  bool has_regexp_groups = false;
  Matcher matcher = Matcher::fixed;
  std::string literal_prefix;
  std::string literal_suffix;
  std::shared_ptr<const re2::RE2> expression;
  // For each group: whether its part is a lone optional group ("(x)?").
  std::vector<bool> optional_group;
};

std::expected<Component, Error> compile_component(std::string_view input, EncodingCallback encoding_callback,
                                                  const Options& options);

// Whether the component matches the whole input.
bool component_matches(const Component& component, std::string_view input);

// The values of the component's groups in group-name order (none for a group
// that took no part in the match), or none when it does not match.
std::optional<std::vector<std::optional<std::string>>> component_exec(const Component& component,
                                                                      std::string_view input);

bool protocol_component_matches_a_special_scheme(const Component& protocol_component);

}  // namespace urlpattern
