#pragma once
// The single-instance facility's record in the application's registry.

#include <string_view>

#include "platform/shell/facilities.h"

namespace shell {

inline constexpr std::string_view single_instance_name = "single-instance";

struct SingleInstanceRecord {
  SecondInstanceCallback on_second_instance;
};

}  // namespace shell
