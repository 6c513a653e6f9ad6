#include "platform/urlpattern/component.h"

#include <re2/re2.h>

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

}  // namespace

std::expected<Component, Error> compile_component(std::string_view input, EncodingCallback encoding_callback,
                                                  const Options& options) {
  auto part_list = parse_pattern_string(input, options, encoding_callback);
  if (!part_list) return std::unexpected(std::move(part_list.error()));
  Component component;
  auto generated = generate_regular_expression_and_name_list(*part_list, options);
  component.regular_expression = std::move(generated.expression);
  component.group_name_list = std::move(generated.names);
  if (!choose_text_matcher(*part_list, options, component)) {
    RE2::Options re2_options;
    re2_options.set_encoding(RE2::Options::EncodingUTF8);
    re2_options.set_case_sensitive(!options.ignore_case);
    re2_options.set_log_errors(false);
    auto expression = std::make_shared<const RE2>(
        generate_regular_expression_and_name_list(*part_list, options, true).expression, re2_options);
    if (!expression->ok()) {
      return std::unexpected(Error{"invalid regular expression \"" + component.regular_expression +
                                   "\": " + expression->error()});
    }
    // Every group of a part must be the expression's own; a pattern whose
    // regular expressions add capturing groups of their own is refused.
    if (static_cast<std::size_t>(expression->NumberOfCapturingGroups()) != component.group_name_list.size()) {
      return std::unexpected(Error{"unsupported capturing group in \"" + component.regular_expression + "\""});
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
      const std::size_t count = component.group_name_list.size() + 1;
      std::vector<re2::StringPiece> submatches(count);
      if (!component.expression->Match(re2::StringPiece(input.data(), input.size()), 0, input.size(),
                                       RE2::ANCHOR_BOTH, submatches.data(), static_cast<int>(count))) {
        return std::nullopt;
      }
      for (std::size_t i = 1; i < count; ++i) {
        if (submatches[i].data() == nullptr) {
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
