#pragma once
// The single-instance facility's records: the claim made early, before the
// application was built, and the facility's record in the registry.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/facilities/facilities.h"
#include "platform/shell/port/backend.h"

namespace shell {

inline constexpr std::string_view single_instance_name = "single-instance";

// A second launch's command line, waiting with its answer.
struct HeldLaunch {
  std::vector<std::string> arguments;
  std::string working_directory;
  LaunchAnswer answer;
};

// Where second launches go: the application once it is built, and only once
// its setup has returned; until then they are held, in the order they came.
struct LaunchInbox {
  std::weak_ptr<AppState> application;
  bool open = false;  // setup has returned
  std::deque<HeldLaunch> held;
};

struct EarlyClaim {
  std::string identifier;
  std::shared_ptr<void> hold;  // the backend's hold on the identifier, or none (no session bus)
  std::shared_ptr<LaunchInbox> inbox;
};

struct SingleInstanceRecord {
  SecondInstanceCallback on_second_instance;
};

}  // namespace shell
