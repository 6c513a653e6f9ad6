#include "platform/urlpattern/component.h"

#include <re2/re2.h>

#include <algorithm>
#include <array>

#include "platform/urlpattern/canonicalize.h"

namespace urlpattern {
namespace {

// Chooses a text matcher when the part list has the shape
// [fixed text] [full wildcard] [fixed text] without modifiers, or consists
// of fixed text only, and case matters.
bool choose_text_matcher(const PartList& part_list, const Options& options, Component& component) {
  if (options.ignore_case) return false;
  std::size_t index = 0;
  std::string prefix;
  if (index < part_list.size() && part_list[index].type == PartType::fixed_text &&
      part_list[index].modifier == PartModifier::none) {
    prefix = part_list[index].value;
    ++index;
  }
  if (index == part_list.size()) {
    component.matcher = Component::Matcher::fixed;
    component.literal_prefix = std::move(prefix);
    return true;
  }
  const Part& wildcard = part_list[index];
  if (wildcard.type != PartType::full_wildcard || wildcard.modifier != PartModifier::none) return false;
  prefix += wildcard.prefix;
  std::string suffix = wildcard.suffix;
  ++index;
  if (index < part_list.size()) {
    const Part& last = part_list[index];
    if (last.type != PartType::fixed_text || last.modifier != PartModifier::none) return false;
    suffix += last.value;
    ++index;
  }
  if (index != part_list.size()) return false;
  component.matcher = Component::Matcher::wildcard;
  component.literal_prefix = std::move(prefix);
  component.literal_suffix = std::move(suffix);
  return true;
}

// A part's own regular expression in RE2's syntax. ECMAScript's "v" mode
// reads a few forms that RE2 accepts with another meaning: a "[" inside a
// class (a nested class there, a literal or POSIX class in RE2), the set
// operators "&&" and "--", and a class closed at once ("[]", empty there).
// Those are refused rather than matched differently. A named group
// "(?<name>" is written "(?P<name>"; lookbehind stays and RE2 refuses it.
std::expected<std::string, Error> to_re2_syntax(std::string_view value) {
  std::string result;
  result.reserve(value.size());
  bool in_class = false;
  auto unsupported = [&] {
    return std::unexpected(Error{"unsupported regular expression syntax in \"" + std::string(value) + "\""});
  };
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\') {
      result += c;
      if (i + 1 < value.size()) result += value[++i];
      continue;
    }
    if (in_class) {
      if (c == '[') return unsupported();
      if ((c == '&' || c == '-') && i + 1 < value.size() && value[i + 1] == c) return unsupported();
      if (c == ']') in_class = false;
      result += c;
      continue;
    }
    if (c == '[') {
      in_class = true;
      result += c;
      if (i + 1 < value.size() && value[i + 1] == '^') result += value[++i];
      if (i + 1 < value.size() && value[i + 1] == ']') return unsupported();
      continue;
    }
    if (c == '(' && value.substr(i).starts_with("(?<") && i + 3 < value.size() && value[i + 3] != '=' &&
        value[i + 3] != '!') {
      result += "(?P<";
      i += 2;
      continue;
    }
    result += c;
  }
  return result;
}

// Texts without pattern syntax, and the lone "*", are the common components
// of a pattern. Their part lists are known without parsing: one fixed-text
// part of the encoded text (none for the empty text), or one full wildcard
// named "0". This gives exactly what the general path gives, sooner.
std::optional<std::expected<Component, Error>> compile_simple_component(std::string_view input,
                                                                       EncodingCallback encoding_callback,
                                                                       const Options& options) {
  if (options.ignore_case) return std::nullopt;
  Component component;
  if (input == "*") {
    component.pattern_string = "*";
    component.group_name_list = {"0"};
    component.matcher = Component::Matcher::wildcard;
    return component;
  }
  if (input.find_first_of("*+?\\{}:(") != std::string_view::npos) return std::nullopt;
  component.matcher = Component::Matcher::fixed;
  if (input.empty()) return component;
  auto encoded = encoding_callback(input);
  if (!encoded) return std::unexpected(std::move(encoded.error()));
  component.pattern_string = escape_pattern_string(*encoded);
  component.literal_prefix = std::move(*encoded);
  return component;
}

}  // namespace

std::expected<Component, Error> compile_component(std::string_view input, EncodingCallback encoding_callback,
                                                  const Options& options) {
  if (auto simple = compile_simple_component(input, encoding_callback, options)) return std::move(*simple);
  auto part_list = parse_pattern_string(input, options, encoding_callback);
  if (!part_list) return std::unexpected(std::move(part_list.error()));
  Component component;
  // The names as the generator lists them: one for each part but fixed text.
  for (const Part& part : *part_list) {
    if (part.type != PartType::fixed_text) component.group_name_list.push_back(part.name);
  }
  if (!choose_text_matcher(*part_list, options, component)) {
    RE2::Options re2_options;
    re2_options.set_encoding(RE2::Options::EncodingUTF8);
    re2_options.set_case_sensitive(!options.ignore_case);
    re2_options.set_log_errors(false);
    PartList re2_parts = *part_list;
    for (Part& part : re2_parts) {
      if (part.type != PartType::regexp) continue;
      auto translated = to_re2_syntax(part.value);
      if (!translated) return std::unexpected(std::move(translated.error()));
      part.value = std::move(*translated);
    }
    auto expression = std::make_shared<const RE2>(
        generate_regular_expression_and_name_list(re2_parts, options, true).expression, re2_options);
    if (!expression->ok()) {
      return std::unexpected(Error{"invalid regular expression \"" +
                                   generate_regular_expression_and_name_list(*part_list, options).expression +
                                   "\": " + expression->error()});
    }
    for (const Part& part : *part_list) {
      if (part.type == PartType::fixed_text) continue;
      component.optional_group.push_back(part.modifier == PartModifier::optional && part.prefix.empty() &&
                                         part.suffix.empty());
    }
    component.matcher = Component::Matcher::expression;
    component.expression = std::move(expression);
  }
  component.pattern_string = generate_pattern_string(*part_list, options);
  for (const Part& part : *part_list) {
    if (part.type == PartType::regexp) component.has_regexp_groups = true;
  }
  return component;
}

bool component_matches(const Component& component, std::string_view input) {
  switch (component.matcher) {
    case Component::Matcher::fixed:
      return input == component.literal_prefix;
    case Component::Matcher::wildcard:
      return input.size() >= component.literal_prefix.size() + component.literal_suffix.size() &&
             input.starts_with(component.literal_prefix) && input.ends_with(component.literal_suffix);
    case Component::Matcher::expression:
      return component.expression->Match(re2::StringPiece(input.data(), input.size()), 0, input.size(),
                                         RE2::ANCHOR_BOTH, nullptr, 0);
  }
  return false;
}

std::optional<std::vector<std::optional<std::string>>> component_exec(const Component& component,
                                                                      std::string_view input) {
  if (!component_matches(component, input)) return std::nullopt;
  std::vector<std::optional<std::string>> groups;
  switch (component.matcher) {
    case Component::Matcher::fixed:
      break;
    case Component::Matcher::wildcard:
      groups.emplace_back(std::string(input.substr(
          component.literal_prefix.size(),
          input.size() - component.literal_prefix.size() - component.literal_suffix.size())));
      break;
    case Component::Matcher::expression: {
      // Groups are read by number, as the standard reads them: a part's
      // own named groups count too.
      const std::size_t names = component.group_name_list.size();
      const std::size_t count =
          std::max<std::size_t>(names, static_cast<std::size_t>(component.expression->NumberOfCapturingGroups())) + 1;
      std::vector<re2::StringPiece> submatches(count);
      if (!component.expression->Match(re2::StringPiece(input.data(), input.size()), 0, input.size(),
                                       RE2::ANCHOR_BOTH, submatches.data(), static_cast<int>(count))) {
        return std::nullopt;
      }
      const bool groups_are_parts = count == names + 1;
      for (std::size_t i = 1; i <= names; ++i) {
        // ECMAScript never lets an optional group match the empty string
        // (the empty iteration is dropped), so such a group is undefined.
        const bool dropped = groups_are_parts && submatches[i].data() != nullptr && submatches[i].empty() &&
                             component.optional_group[i - 1];
        if (submatches[i].data() == nullptr || dropped) {
          groups.emplace_back(std::nullopt);
        } else {
          groups.emplace_back(std::string(submatches[i].data(), submatches[i].size()));
        }
      }
      break;
    }
  }
  return groups;
}

bool protocol_component_matches_a_special_scheme(const Component& protocol_component) {
  static constexpr std::array<std::string_view, 6> special_scheme_list{"ftp", "file", "http", "https", "ws", "wss"};
  for (const std::string_view scheme : special_scheme_list) {
    if (component_matches(protocol_component, scheme)) return true;
  }
  return false;
}

}  // namespace urlpattern
