#pragma once
// The single-instance facility's records: the claim made early, before the
// application was built, and the facility's record in the registry.

#include <memory>
#include <string>
#include <string_view>

#include "platform/shell/facilities/facilities.h"

namespace shell {

inline constexpr std::string_view single_instance_name = "single-instance";

struct EarlyClaim {
  std::string identifier;
  std::shared_ptr<void> hold;  // the backend's hold on the identifier, or none (no session bus)
  // The application that forwarded launches go to, once it is built.
  std::shared_ptr<std::weak_ptr<AppState>> application;
};

struct SingleInstanceRecord {
  SecondInstanceCallback on_second_instance;
};

}  // namespace shell
