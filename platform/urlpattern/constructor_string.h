#pragma once
// The constructor string parser (WHATWG URL Pattern Standard, "Constructor
// string parsing"): splits a pattern written as one URL-like text into the
// components of an Init.

#include <expected>
#include <string_view>

#include "platform/urlpattern/error.h"
#include "platform/urlpattern/init.h"

namespace urlpattern {

std::expected<Init, Error> parse_constructor_string(std::string_view input);

}  // namespace urlpattern
