#pragma once
// Ordered maps keyed by text in byte order, with lookups by string_view.

#include <functional>
#include <map>
#include <string>

namespace acl {

template <class Value>
using TextMap = std::map<std::string, Value, std::less<>>;

}  // namespace acl
