#pragma once
// The headless backend's application and window states: the shared core
// records plus the in-memory records that tests read.

#include <memory>
#include <string>
#include <vector>

#include "platform/shell/core/app_core.h"
#include "platform/shell/core/deep_link_rules.h"
#include "platform/shell/core/window_core.h"
#include "platform/shell/headless/driver.h"

namespace shell {

struct AppState {
  core::AppCore core;
  headless::Failures failures;
  std::vector<std::string> journal;
  std::vector<headless::TrayRecord> trays;
  std::vector<std::string> registered_schemes;
};

struct WindowState {
  core::WindowCore core;
  headless::WindowRecord record;
  std::weak_ptr<AppState> app;
};

namespace headless {

inline void note(AppState& state, std::string entry) { state.journal.push_back(std::move(entry)); }

// Facility states kept in the core's registry.
struct SingleInstanceState {
  SecondInstanceCallback on_second_instance;
};
using core::DeepLinkState;
struct OpenerState {
  bool intercept_links = false;
};
struct AutostartState {
  std::vector<std::string> extra_arguments;
  bool enabled = false;
};

}  // namespace headless
}  // namespace shell
