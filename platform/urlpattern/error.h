#pragma once
// The one error of URL Pattern compilation and of the processing of its
// inputs: the standard's TypeError, with a description for whoever reports it.

#include <string>

namespace urlpattern {

struct Error {
  std::string message;
};

}  // namespace urlpattern
