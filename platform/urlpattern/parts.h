#pragma once
// Pattern strings: parsing into part lists, and turning a part list back into
// a regular expression and into a normalised pattern string (WHATWG URL
// Pattern Standard, "Pattern strings").

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "platform/urlpattern/error.h"

namespace urlpattern {

enum class PartType : std::uint8_t { fixed_text, regexp, segment_wildcard, full_wildcard };
enum class PartModifier : std::uint8_t { none, optional, zero_or_more, one_or_more };

struct Part {
  PartType type = PartType::fixed_text;
  std::string value;
  PartModifier modifier = PartModifier::none;
  std::string name;
  std::string prefix;
  std::string suffix;
};

using PartList = std::vector<Part>;

struct Options {
  std::string_view delimiter_code_point;  // one ASCII code point or empty
  std::string_view prefix_code_point;     // one ASCII code point or empty
  bool ignore_case = false;
};

inline constexpr Options default_options{"", "", false};
inline constexpr Options hostname_options{".", "", false};
inline constexpr Options pathname_options{"/", "/", false};

// Validates and encodes a fixed text piece of a pattern string.
using EncodingCallback = std::expected<std::string, Error> (*)(std::string_view input);

std::expected<PartList, Error> parse_pattern_string(std::string_view input, const Options& options,
                                                    EncodingCallback encoding_callback);

inline constexpr std::string_view full_wildcard_regexp_value = ".*";
std::string generate_segment_wildcard_regexp(const Options& options);

// The regular expression in ECMAScript syntax as the standard writes it,
// and the list of group names in the order of their capturing groups.
struct RegularExpressionAndNames {
  std::string expression;
  std::vector<std::string> names;
};
// `for_re2` writes the same expression in RE2's syntax: the only difference
// the generator itself introduces is the segment wildcard of an empty
// delimiter, "[^]", which RE2 spells "(?s:.)".
RegularExpressionAndNames generate_regular_expression_and_name_list(const PartList& part_list,
                                                                    const Options& options, bool for_re2 = false);

std::string generate_pattern_string(const PartList& part_list, const Options& options);

std::string escape_regexp_string(std::string_view input);
std::string escape_pattern_string(std::string_view input);

}  // namespace urlpattern
