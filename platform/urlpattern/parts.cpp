/*
 * Parses pattern strings into part lists, and turns part lists back into text. PatternParser walks
 * the strict token list with a cursor. It collects plain text in pending_fixed_value until a
 * named, regexp or wildcard part, or the end, flushes it as a fixed part through the encoding
 * callback. Each Part keeps its type, value, modifier, name, prefix and suffix.
 * generate_regular_expression_and_name_list builds an anchored expression with one capture group
 * per non-fixed part, plus the names in the same order. generate_pattern_string writes a list back
 * as normalised pattern text, adding braces or escapes so it re-parses to the same parts.
 */
#include "platform/urlpattern/parts.h"

#include <utility>

#include "platform/text/utf8.h"
#include "platform/urlpattern/code_points.h"
#include "platform/urlpattern/tokenizer.h"

namespace urlpattern {
namespace {

// The state of one parse. `index` is the cursor into token_list. `pending_fixed_value` holds raw,
// unencoded text not yet turned into a part.
struct PatternParser {
  TokenList token_list;
  EncodingCallback encoding_callback = nullptr;
  std::string segment_wildcard_regexp;
  PartList part_list;
  std::string pending_fixed_value;
  std::size_t index = 0;
  // Unnamed regexp or wildcard groups are named "0", "1" and so on, in order. Named groups do not
  // advance this counter.
  std::size_t next_numeric_name = 0;

  // token_list[index] is read without a bounds check, so the cursor must stay inside the list.
  const Token* try_to_consume_token(TokenType type) {
    const Token& next_token = token_list[index];
    if (next_token.type != type) return nullptr;
    ++index;
    return &next_token;
  }

  // An asterisk is accepted as a modifier here. After a part it means "zero or more", not a
  // wildcard.
  const Token* try_to_consume_modifier_token() {
    if (const Token* token = try_to_consume_token(TokenType::other_modifier)) return token;
    return try_to_consume_token(TokenType::asterisk);
  }

  // An asterisk stands for a full wildcard only when no name came before it. In ":id*" the
  // asterisk is left to become the modifier of :id.
  const Token* try_to_consume_regexp_or_wildcard_token(const Token* name_token) {
    const Token* token = try_to_consume_token(TokenType::regexp);
    if (name_token == nullptr && token == nullptr) token = try_to_consume_token(TokenType::asterisk);
    return token;
  }

  // The error names the input offset of the token found instead.
  std::expected<void, Error> consume_required_token(TokenType type) {
    if (try_to_consume_token(type) == nullptr) {
      return std::unexpected(Error{"unexpected token at offset " + std::to_string(token_list[index].index)});
    }
    return {};
  }

  // Collects the literal text inside a group, used for a group's prefix and suffix.
  std::string consume_text() {
    std::string result;
    while (true) {
      const Token* token = try_to_consume_token(TokenType::character);
      if (token == nullptr) token = try_to_consume_token(TokenType::escaped_char);
      if (token == nullptr) break;
      result += token->value;
    }
    return result;
  }

  // Nothing is added for empty pending text. The pending text is cleared only after encoding
  // succeeds, so an encoding error leaves it in place.
  std::expected<void, Error> maybe_add_part_from_the_pending_fixed_value() {
    if (pending_fixed_value.empty()) return {};
    auto encoded_value = encoding_callback(pending_fixed_value);
    if (!encoded_value) return std::unexpected(std::move(encoded_value.error()));
    pending_fixed_value.clear();
    part_list.push_back(Part{PartType::fixed_text, std::move(*encoded_value), PartModifier::none, {}, {}, {}});
    return {};
  }

  bool is_a_duplicate_name(std::string_view name) const {
    for (const Part& part : part_list) {
      if (part.name == name) return true;
    }
    return false;
  }

  // Every part passes through here. Prefix and suffix arrive raw and are encoded only when a named
  // or regexp part is stored.
  std::expected<void, Error> add_a_part(std::string prefix, const Token* name_token,
                                        const Token* regexp_or_wildcard_token, std::string suffix,
                                        const Token* modifier_token) {
    PartModifier modifier = PartModifier::none;
    if (modifier_token != nullptr) {
      if (modifier_token->value == "?") {
        modifier = PartModifier::optional;
      } else if (modifier_token->value == "*") {
        modifier = PartModifier::zero_or_more;
      } else if (modifier_token->value == "+") {
        modifier = PartModifier::one_or_more;
      }
    }
    // A group with no name, no regexp and no modifier, such as "{abc}", is just literal text, so
    // it joins the pending text. Its first consume_text already took all text up to the close, so
    // the suffix is empty.
    if (name_token == nullptr && regexp_or_wildcard_token == nullptr && modifier == PartModifier::none) {
      pending_fixed_value += prefix;
      return {};
    }
    if (auto added = maybe_add_part_from_the_pending_fixed_value(); !added) return added;
    // A modified literal group such as "{abc}?" becomes its own fixed_text part carrying the
    // modifier. An empty one such as "{}?" adds nothing.
    if (name_token == nullptr && regexp_or_wildcard_token == nullptr) {
      if (prefix.empty()) return {};
      auto encoded_value = encoding_callback(prefix);
      if (!encoded_value) return std::unexpected(std::move(encoded_value.error()));
      part_list.push_back(Part{PartType::fixed_text, std::move(*encoded_value), modifier, {}, {}, {}});
      return {};
    }
    // With no regexp token the part is a segment wildcard. An asterisk gives a full wildcard.
    // Otherwise the group's own expression is used.
    std::string regexp_value;
    if (regexp_or_wildcard_token == nullptr) {
      regexp_value = segment_wildcard_regexp;
    } else if (regexp_or_wildcard_token->type == TokenType::asterisk) {
      regexp_value = full_wildcard_regexp_value;
    } else {
      regexp_value = std::string(regexp_or_wildcard_token->value);
    }
    // A written expression equal to a wildcard is stored as that wildcard with an empty value.
    // With pathname options, ":id([^\/]+?)" becomes a segment_wildcard, and "(.*)" becomes a
    // full_wildcard.
    PartType type = PartType::regexp;
    if (regexp_value == segment_wildcard_regexp) {
      type = PartType::segment_wildcard;
      regexp_value.clear();
    } else if (regexp_value == full_wildcard_regexp_value) {
      type = PartType::full_wildcard;
      regexp_value.clear();
    }
    // At least one of the two tokens is set here, so every non-fixed part gets a non-empty name.
    std::string name;
    if (name_token != nullptr) {
      name = std::string(name_token->value);
    } else if (regexp_or_wildcard_token != nullptr) {
      name = std::to_string(next_numeric_name);
      ++next_numeric_name;
    }
    // Names must be unique across the whole pattern. For example, ":a/:a" fails.
    if (is_a_duplicate_name(name)) return std::unexpected(Error{"duplicate group name \"" + name + "\""});
    auto encoded_prefix = encoding_callback(prefix);
    if (!encoded_prefix) return std::unexpected(std::move(encoded_prefix.error()));
    auto encoded_suffix = encoding_callback(suffix);
    if (!encoded_suffix) return std::unexpected(std::move(encoded_suffix.error()));
    part_list.push_back(Part{type, std::move(regexp_value), modifier, std::move(name), std::move(*encoded_prefix),
                             std::move(*encoded_suffix)});
    return {};
  }
};

// No modifier gives an empty string, so callers can append the result unconditionally.
std::string_view convert_a_modifier_to_a_string(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::zero_or_more: return "*";
    case PartModifier::optional: return "?";
    case PartModifier::one_or_more: return "+";
    case PartModifier::none: break;
  }
  return "";
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// `input` with a backslash before each character of `special`.
std::string escape_characters(std::string_view input, std::string_view special) {
  std::string result;
  result.reserve(input.size());
  // Each input character is copied, with a backslash placed before any character that appears in
  // `special`.
  for (const char c : input) {
    if (special.find(c) != std::string_view::npos) result += '\\';
    result += c;
  }
  return result;
}

// Decodes the first UTF-8 code point and tests it as a name code point. The check tells whether
// text written right after a name would run into it. Empty text gives false.
bool starts_with_valid_name_code_point(std::string_view text) {
  if (text.empty()) return false;
  return is_valid_name_code_point(text::decode_utf8_code_point(text, 0).value, false);
}

}  // namespace

// With the "/" delimiter this gives "[^\/]+?", and with "." it gives "[^\.]+?". With an empty
// delimiter it gives "[^]+?", which in ECMAScript matches any character.
std::string generate_segment_wildcard_regexp(const Options& options) {
  std::string result = "[^";
  result += escape_regexp_string(options.delimiter_code_point);
  result += "]+?";
  return result;
}

// Tokenizer errors are returned unchanged. Every part is appended in input order, with pending
// fixed text flushed before any part that follows it.
std::expected<PartList, Error> parse_pattern_string(std::string_view input, const Options& options,
                                                    EncodingCallback encoding_callback) {
  PatternParser parser;
  parser.encoding_callback = encoding_callback;
  parser.segment_wildcard_regexp = generate_segment_wildcard_regexp(options);
  auto tokens = tokenize(input, TokenizePolicy::strict);
  if (!tokens) return std::unexpected(std::move(tokens.error()));
  parser.token_list = std::move(*tokens);
  while (parser.index < parser.token_list.size()) {
    // Tries the sequence character, then name, then regexp or wildcard. A character directly
    // before a name or group is a candidate prefix.
    const Token* char_token = parser.try_to_consume_token(TokenType::character);
    const Token* name_token = parser.try_to_consume_token(TokenType::name);
    const Token* regexp_or_wildcard_token = parser.try_to_consume_regexp_or_wildcard_token(name_token);
    if (name_token != nullptr || regexp_or_wildcard_token != nullptr) {
      std::string prefix;
      if (char_token != nullptr) prefix = std::string(char_token->value);
      // Only the prefix code point may be a prefix. With pathname options, "/:id" keeps "/" as the
      // prefix, while "a:id" moves "a" into the fixed text. With default options the prefix code
      // point is empty, so the character always moves.
      if (!prefix.empty() && prefix != options.prefix_code_point) {
        parser.pending_fixed_value += prefix;
        prefix.clear();
      }
      // Fixed text seen so far is flushed before the new part, so the parts stay in input order.
      if (auto added = parser.maybe_add_part_from_the_pending_fixed_value(); !added) {
        return std::unexpected(std::move(added.error()));
      }
      const Token* modifier_token = parser.try_to_consume_modifier_token();
      if (auto added = parser.add_a_part(std::move(prefix), name_token, regexp_or_wildcard_token, {}, modifier_token);
          !added) {
        return std::unexpected(std::move(added.error()));
      }
      continue;
    }
    // A character or escaped character with no part after it is plain text. Its value, without any
    // backslash, joins the pending text.
    const Token* fixed_token = char_token;
    if (fixed_token == nullptr) fixed_token = parser.try_to_consume_token(TokenType::escaped_char);
    if (fixed_token != nullptr) {
      parser.pending_fixed_value += fixed_token->value;
      continue;
    }
    // A brace group holds an optional name and regexp, with literal text before and after them.
    // The text becomes the part's prefix and suffix, and a modifier may follow the closing brace.
    const Token* open_token = parser.try_to_consume_token(TokenType::open);
    if (open_token != nullptr) {
      std::string prefix = parser.consume_text();
      name_token = parser.try_to_consume_token(TokenType::name);
      regexp_or_wildcard_token = parser.try_to_consume_regexp_or_wildcard_token(name_token);
      std::string suffix = parser.consume_text();
      if (auto closed = parser.consume_required_token(TokenType::close); !closed) {
        return std::unexpected(std::move(closed.error()));
      }
      const Token* modifier_token = parser.try_to_consume_modifier_token();
      if (auto added = parser.add_a_part(std::move(prefix), name_token, regexp_or_wildcard_token, std::move(suffix),
                                         modifier_token);
          !added) {
        return std::unexpected(std::move(added.error()));
      }
      continue;
    }
    // Every other token is valid only as the end. A stray close, or a modifier that follows no
    // part or group, fails here.
    if (auto added = parser.maybe_add_part_from_the_pending_fixed_value(); !added) {
      return std::unexpected(std::move(added.error()));
    }
    if (auto ended = parser.consume_required_token(TokenType::end); !ended) {
      return std::unexpected(std::move(ended.error()));
    }
  }
  return std::move(parser.part_list);
}

// Each non-fixed part becomes exactly one capture group, so the group numbers line up with
// name_list.
RegularExpressionAndNames generate_regular_expression_and_name_list(const PartList& part_list,
                                                                    const Options& options, bool for_re2) {
  std::string result = "^";
  std::vector<std::string> name_list;
  for (const Part& part : part_list) {
    // Fixed text is escaped. With a modifier it is wrapped, as in "(?:abc)?", so the modifier
    // covers the whole text.
    if (part.type == PartType::fixed_text) {
      if (part.modifier == PartModifier::none) {
        result += escape_regexp_string(part.value);
      } else {
        result += "(?:";
        result += escape_regexp_string(part.value);
        result += ")";
        result += convert_a_modifier_to_a_string(part.modifier);
      }
      continue;
    }
    name_list.push_back(part.name);
    std::string regexp_value = part.value;
    if (part.type == PartType::segment_wildcard) {
      // The segment wildcard is rebuilt from the options. With RE2 and no delimiter, "(?s:.)+?" is
      // written instead.
      regexp_value = (for_re2 && options.delimiter_code_point.empty()) ? std::string("(?s:.)+?")
                                                                      : generate_segment_wildcard_regexp(options);
    } else if (part.type == PartType::full_wildcard) {
      regexp_value = full_wildcard_regexp_value;
    }
    // Without prefix or suffix, "*" and "+" are wrapped as "((?:re)*)", so one group captures all
    // the repetitions.
    if (part.prefix.empty() && part.suffix.empty()) {
      if (part.modifier == PartModifier::none || part.modifier == PartModifier::optional) {
        result += "(";
        result += regexp_value;
        result += ")";
        result += convert_a_modifier_to_a_string(part.modifier);
      } else {
        result += "((?:";
        result += regexp_value;
        result += ")";
        result += convert_a_modifier_to_a_string(part.modifier);
        result += ")";
      }
      continue;
    }
    // A prefix and suffix sit outside the capture group. For example, pathname "/:id?" gives
    // "(?:\/([^\/]+?))?", so the slash disappears together with the optional value.
    if (part.modifier == PartModifier::none || part.modifier == PartModifier::optional) {
      result += "(?:";
      result += escape_regexp_string(part.prefix);
      result += "(";
      result += regexp_value;
      result += ")";
      result += escape_regexp_string(part.suffix);
      result += ")";
      result += convert_a_modifier_to_a_string(part.modifier);
      continue;
    }
    // A repeated part with a prefix or suffix captures every repetition, separators included, in
    // one group. For example, "/:p+" gives "(?:\/((?:[^\/]+?)(?:\/(?:[^\/]+?))*))" and captures
    // "a/b" from "/a/b". "*" then makes the whole thing optional.
    result += "(?:";
    result += escape_regexp_string(part.prefix);
    result += "((?:";
    result += regexp_value;
    result += ")(?:";
    result += escape_regexp_string(part.suffix);
    result += escape_regexp_string(part.prefix);
    result += "(?:";
    result += regexp_value;
    result += "))*)";
    result += escape_regexp_string(part.suffix);
    result += ")";
    if (part.modifier == PartModifier::zero_or_more) result += "?";
  }
  result += "$";
  return {std::move(result), std::move(name_list)};
}

std::string generate_pattern_string(const PartList& part_list, const Options& options) {
  std::string result;
  for (std::size_t index = 0; index < part_list.size(); ++index) {
    const Part& part = part_list[index];
    const Part* previous_part = index > 0 ? &part_list[index - 1] : nullptr;
    const Part* next_part = index + 1 < part_list.size() ? &part_list[index + 1] : nullptr;
    if (part.type == PartType::fixed_text) {
      if (part.modifier == PartModifier::none) {
        result += escape_pattern_string(part.value);
        continue;
      }
      result += "{";
      result += escape_pattern_string(part.value);
      result += "}";
      result += convert_a_modifier_to_a_string(part.modifier);
      continue;
    }
    // A name that does not start with a digit was written by the user. Numeric names come from the
    // counter and are not written back.
    const bool custom_name = !is_ascii_digit(part.name[0]);
    // A suffix, or a prefix other than the prefix code point, can only be expressed inside braces.
    // For example, with pathname options, prefix "a" gives "{a:id}".
    bool needs_grouping =
        !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix_code_point);
    // A bare named segment can run into what follows. Fixed text starting with a name code point
    // would extend the name (":id" then "x" reads ":idx"). An unnamed group would become its
    // regexp (":id" then "(\d+)"). Either case needs braces.
    if (!needs_grouping && custom_name && part.type == PartType::segment_wildcard &&
        part.modifier == PartModifier::none && next_part != nullptr && next_part->prefix.empty() &&
        next_part->suffix.empty()) {
      if (next_part->type == PartType::fixed_text) {
        needs_grouping = starts_with_valid_name_code_point(next_part->value);
      } else {
        needs_grouping = is_ascii_digit(next_part->name[0]);
      }
    }
    // With no prefix, fixed text ending in the prefix code point would be re-read as this part's
    // prefix. Braces, as in "/{:id}", keep the part separate.
    if (!needs_grouping && part.prefix.empty() && previous_part != nullptr &&
        previous_part->type == PartType::fixed_text && !previous_part->value.empty() &&
        !options.prefix_code_point.empty() && previous_part->value.back() == options.prefix_code_point[0]) {
      needs_grouping = true;
    }
    if (needs_grouping) result += "{";
    result += escape_pattern_string(part.prefix);
    if (custom_name) {
      result += ":";
      result += part.name;
    }
    // Only an unnamed segment wildcard writes its expression out. A named one is fully expressed
    // by ":name".
    if (part.type == PartType::regexp) {
      result += "(";
      result += part.value;
      result += ")";
    } else if (part.type == PartType::segment_wildcard && !custom_name) {
      result += "(";
      result += generate_segment_wildcard_regexp(options);
      result += ")";
    } else if (part.type == PartType::full_wildcard) {
      // A bare "*" is safe only where it cannot be read as a modifier. Directly after an
      // unmodified, non-fixed part with no prefix, "*" would modify that part, so "(.*)" is
      // written instead.
      if (!custom_name && (previous_part == nullptr || previous_part->type == PartType::fixed_text ||
                           previous_part->modifier != PartModifier::none || needs_grouping || !part.prefix.empty())) {
        result += "*";
      } else {
        result += "(";
        result += full_wildcard_regexp_value;
        result += ")";
      }
    }
    // A named segment whose suffix starts with a name code point gets a backslash, so the suffix
    // is not read as part of the name.
    if (part.type == PartType::segment_wildcard && custom_name && !part.suffix.empty() &&
        starts_with_valid_name_code_point(part.suffix)) {
      result += "\\";
    }
    // The closing brace is written before the modifier, so the modifier applies to the whole
    // group.
    result += escape_pattern_string(part.suffix);
    if (needs_grouping) result += "}";
    result += convert_a_modifier_to_a_string(part.modifier);
  }
  return result;
}

// Escapes ECMAScript syntax characters plus "/" so fixed text matches literally.
std::string escape_regexp_string(std::string_view input) {
  return escape_characters(input, ".+*?^${}()[]|/\\");
}

// Escapes the pattern syntax characters, so literal text is not read as a name, group or modifier.
// For example, ":" becomes "\:".
std::string escape_pattern_string(std::string_view input) {
  return escape_characters(input, "+*?:{}()\\");
}

}  // namespace urlpattern
