#pragma once
// Semantic versions (SemVer 2.0.0).

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace semver {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;     // dot-separated identifiers
  std::vector<std::string> build_metadata;

  bool operator==(const Version&) const = default;
};

struct ParseError {
  std::string message;
};

std::expected<Version, ParseError> parse(std::string_view text);
// "1.2.3", then "-" and the pre-release identifiers, then "+" and the build
// metadata, each joined by ".".
std::string to_string(const Version& version);

}  // namespace semver
