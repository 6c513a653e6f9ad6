#pragma once
// The WHATWG URL Standard's special schemes and their default ports ("file"
// has none). Schemes compare exactly: the parser lower-cases them first.

#include <string_view>

namespace url {

struct SchemeKind {
  bool special = false;
  bool file = false;
  int default_port = -1;
};

inline SchemeKind classify_scheme(std::string_view scheme) {
  switch (scheme.size()) {
    case 2:
      if (scheme == "ws") return {true, false, 80};
      break;
    case 3:
      if (scheme == "wss") return {true, false, 443};
      if (scheme == "ftp") return {true, false, 21};
      break;
    case 4:
      if (scheme == "http") return {true, false, 80};
      if (scheme == "file") return {true, true, -1};
      break;
    case 5:
      if (scheme == "https") return {true, false, 443};
      break;
    default: break;
  }
  return {};
}

}  // namespace url
