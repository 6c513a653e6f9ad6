#pragma once
// The WHATWG URL Standard's single-dot and double-dot URL path segments:
// "." and "..", where each "." may also be written "%2e" in either case.

#include <string_view>

#include "platform/text/text.h"

namespace url {

// Both look at the first byte before anything else: most segments are
// neither, and this runs at the end of every segment.

inline bool is_single_dot_segment(std::string_view segment) {
  if (segment.empty() || (segment[0] != '.' && segment[0] != '%')) return false;
  return segment == "." || text::equals_ignoring_ascii_case(segment, "%2e");
}

inline bool is_double_dot_segment(std::string_view segment) {
  if (segment.size() < 2 || segment.size() > 6 || (segment[0] != '.' && segment[0] != '%')) {
    return false;
  }
  return segment == ".." || text::equals_ignoring_ascii_case(segment, ".%2e") ||
         text::equals_ignoring_ascii_case(segment, "%2e.") ||
         text::equals_ignoring_ascii_case(segment, "%2e%2e");
}

}  // namespace url
