// Semantic versions after SemVer 2.0.0:
//   version    ::= core ["-" pre-release] ["+" build]
//   core       ::= numeric "." numeric "." numeric
//   numeric    ::= "0" | [1-9][0-9]*            (fits in 64 bits)
//   pre-release::= identifier ("." identifier)*  (numeric ones without leading zeros)
//   build      ::= identifier ("." identifier)*  (any digits allowed)
//   identifier ::= [0-9A-Za-z-]+

#include "platform/semver/semver.h"

#include <limits>

namespace semver {

namespace {

// Only ASCII digits count; other bytes, including non-ASCII ones, are not digits.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Letters, digits and '-' are allowed; '.' separates identifiers, and '_' or non-ASCII bytes make
// an identifier invalid.
bool is_identifier_character(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Returns true for an empty string, so callers check emptiness or length themselves.
bool is_all_digits(std::string_view s) {
  for (const char c : s) {
    if (!is_digit(c)) return false;
  }
  return true;
}

std::unexpected<ParseError> error(std::string message) {
  return std::unexpected(ParseError{std::move(message)});
}

// `what` names the field ("major", "minor", "patch") in the error message. A lone "0" passes the
// leading-zero check; "01" does not.
std::expected<std::uint64_t, ParseError> parse_numeric(std::string_view text, const char* what) {
  if (text.empty() || !is_all_digits(text)) {
    return error(std::string(what) + " version is not a number");
  }
  if (text.size() > 1 && text[0] == '0') {
    return error(std::string(what) + " version has a leading zero");
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // value*10+digit fits exactly when value <= (max-digit)/10. For "18446744073709551616", the
    // last step has value 1844674407370955161 and digit 6, and (max-6)/10 is 1844674407370955160,
    // so it fails. With digit 5 the bound is ...161, so it passes.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      return error(std::string(what) + " version is too large");
    }
    value = value * 10 + digit;
  }
  return value;
}

// Splits on each dot; an empty part, from a leading, trailing or doubled dot or from empty text,
// is an error, so "1.2.3-" and "a..b" fail.
std::expected<std::vector<std::string>, ParseError> parse_identifiers(std::string_view text,
                                                                      bool is_pre_release) {
  std::vector<std::string> identifiers;
  const char* what = is_pre_release ? "pre-release" : "build metadata";
  for (;;) {
    const std::size_t dot = text.find('.');
    // When there is no dot, substr(0, npos) takes the whole remaining text as the last identifier.
    const std::string_view identifier = text.substr(0, dot);
    if (identifier.empty()) return error(std::string("empty ") + what + " identifier");
    for (const char c : identifier) {
      if (!is_identifier_character(c)) {
        return error(std::string("invalid character in ") + what + " identifier");
      }
    }
    // Only all-digit pre-release identifiers are checked, so "0A" passes while "01" fails; build
    // metadata such as "001" is never checked.
    if (is_pre_release && identifier.size() > 1 && identifier[0] == '0' &&
        is_all_digits(identifier)) {
      return error("numeric pre-release identifier has a leading zero");
    }
    identifiers.emplace_back(identifier);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return identifiers;
}

}  // namespace

std::expected<Version, ParseError> parse(std::string_view text) {
  Version version;
  // Splits at the first '+' before looking for '-', because build metadata may contain hyphens. A
  // second '+' stays in the build text and fails as an invalid character.
  const std::size_t plus = text.find('+');
  const std::string_view before_build = text.substr(0, plus);
  if (plus != std::string_view::npos) {
    auto build = parse_identifiers(text.substr(plus + 1), false);
    if (!build) return std::unexpected(build.error());
    version.build_metadata = *std::move(build);
  }
  // The first hyphen ends the core, and later hyphens belong to identifiers, so "1.0.0--" has the
  // single pre-release identifier "-".
  const std::size_t hyphen = before_build.find('-');
  std::string_view core = before_build.substr(0, hyphen);
  if (hyphen != std::string_view::npos) {
    auto pre_release = parse_identifiers(before_build.substr(hyphen + 1), true);
    if (!pre_release) return std::unexpected(pre_release.error());
    version.pre_release = *std::move(pre_release);
  }
  std::uint64_t* const fields[] = {&version.major, &version.minor, &version.patch};
  const char* const names[] = {"major", "minor", "patch"};
  for (int i = 0; i < 3; ++i) {
    const std::size_t dot = core.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) {
      return error("expected three dot-separated numbers");
    }
    auto number = parse_numeric(core.substr(0, dot), names[i]);
    if (!number) return std::unexpected(number.error());
    *fields[i] = *number;
    // With no dot left, the whole rest is consumed, so core ends empty after the patch number.
    core.remove_prefix(dot == std::string_view::npos ? core.size() : dot + 1);
  }
  return version;
}

// Accepted input prints back unchanged, because identifiers are stored verbatim and parsed numbers
// never had leading zeros.
std::string to_string(const Version& version) {
  std::string out = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                    std::to_string(version.patch);
  for (std::size_t i = 0; i < version.pre_release.size(); ++i) {
    out += i == 0 ? '-' : '.';
    out += version.pre_release[i];
  }
  for (std::size_t i = 0; i < version.build_metadata.size(); ++i) {
    out += i == 0 ? '+' : '.';
    out += version.build_metadata[i];
  }
  return out;
}

}  // namespace semver
