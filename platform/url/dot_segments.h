#pragma once
// The WHATWG URL Standard's single-dot and double-dot URL path segments:
// "." and "..", where each "." may also be written "%2e" in either case.

#include <string_view>

#include "platform/text/text.h"

namespace url {

inline bool is_single_dot_segment(std::string_view segment) {
  return segment == "." || text::equals_ignoring_ascii_case(segment, "%2e");
}

inline bool is_double_dot_segment(std::string_view segment) {
  return segment == ".." || text::equals_ignoring_ascii_case(segment, ".%2e") ||
         text::equals_ignoring_ascii_case(segment, "%2e.") ||
         text::equals_ignoring_ascii_case(segment, "%2e%2e");
}

}  // namespace url
