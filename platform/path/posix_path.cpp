/*
 * Implements the text-only path operations declared in posix_path.h. normalize does the real work,
 * and join and resolve each build one string and pass it through normalize. dirname, basename and
 * extname instead trim trailing slashes and work on the last segment. The functions keep no state
 * between calls: they read string_views over the caller's text and return new strings.
 */
#include "platform/path/posix_path.h"

#include <vector>

namespace path {

namespace {

// `path` without its trailing "/" (a path made of "/" only keeps one).
std::string_view without_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

// The last segment of `path` once its trailing "/" are gone ("" for "/").
std::string_view last_segment(std::string_view path) {
  path = without_trailing_slashes(path);
  if (path == "/") return {};
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string normalize(std::string_view path) {
  const bool absolute = is_absolute(path);
  std::vector<std::string_view> kept;
  std::size_t leading_parents = 0;  // ".." that a relative path keeps in front
  std::size_t position = 0;
  // The test is "<=" so the text after the last "/" is still read, and position ends at size + 1.
  // For "a/b" the segments are "a" and then "b"; for "a/" the final one is empty and skipped.
  while (position <= path.size()) {
    std::size_t end = path.find('/', position);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(position, end - position);
    position = end + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment != "..") {
      kept.push_back(segment);
    } else if (!kept.empty()) {
      kept.pop_back();
    } else if (!absolute) {
      ++leading_parents;
    }
  }
  std::string result = absolute ? "/" : "";
  for (std::size_t i = 0; i < leading_parents; ++i) {
    if (i > 0) result += '/';
    result += "..";
  }
  for (const std::string_view segment : kept) {
    // This check stops a second "/" after the root: "/" + "a" gives "/a", not "//a".
    if (!result.empty() && result.back() != '/') result += '/';
    result += segment;
  }
  // A relative path whose segments all cancel, such as "a/..", leaves result empty and gives ".".
  return result.empty() ? "." : result;
}

std::string join(std::span<const std::string> parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize(joined);
}

std::string resolve(std::span<const std::string> parts, std::string_view working_directory) {
  std::string resolved;
  // The loop stops at the first absolute prefix. For ["/etc", "x"] it builds "x", then "/etc/x",
  // and never looks further left.
  for (auto part = parts.rbegin(); part != parts.rend() && !is_absolute(resolved); ++part) {
    if (part->empty()) continue;
    resolved = resolved.empty() ? *part : *part + "/" + resolved;
  }
  // The working directory is only read when no part was absolute, so a failing working directory
  // does not affect ["/a"].
  if (!is_absolute(resolved)) {
    resolved = resolved.empty() ? std::string(working_directory)
                                : std::string(working_directory) + "/" + resolved;
  }
  return normalize(resolved);
}

std::string dirname(std::string_view path) {
  path = without_trailing_slashes(path);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // The slash is kept before trimming, so a segment right under the root gives "/". For example
  // "/a" becomes "/" and "/a//b" becomes "/a//" and then "/a".
  return std::string(without_trailing_slashes(path.substr(0, slash + 1)));
}

std::string basename(std::string_view path, std::string_view suffix) {
  std::string_view segment = last_segment(path);
  // The segment must be longer than the suffix, so basename("a.txt", "a.txt") stays "a.txt" rather
  // than "".
  if (!suffix.empty() && segment.size() > suffix.size() && segment.ends_with(suffix)) {
    segment.remove_suffix(suffix.size());
  }
  return std::string(segment);
}

std::string extname(std::string_view path) {
  const std::string_view segment = last_segment(path);
  const std::size_t dot = segment.rfind('.');
  // dot == 0 rejects ".profile", and ".." is rejected as well. "a." passes this test and gives "",
  // because nothing follows its dot.
  if (dot == std::string_view::npos || dot == 0 || segment == "..") return {};
  return std::string(segment.substr(dot + 1));
}

}  // namespace path
