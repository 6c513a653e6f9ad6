// Single instance: the first launch holds the application identifier on the
// session bus; a later launch hands its arguments and working directory to it
// and ends with exit code 0. A launch that can neither claim nor hand over
// (the owner does not answer) says so on standard error and ends with 101.

#include "platform/single_instance/single_instance.h"

#include "platform/shell/core/guard.h"
#include "platform/shell/desktop/app_state.h"
#include "platform/shell/facilities.h"
#include "platform/shell/runtime.h"

namespace shell {

Facility single_instance_facility(SecondInstanceCallback on_second_instance) {
  auto initialize = [on_second_instance = std::move(on_second_instance)](AppHandle app) -> Result<> {
    std::weak_ptr<AppState> weak_app = app.state;
    auto on_forwarded = [weak_app, on_second_instance](std::vector<std::string> arguments, std::string directory) {
      auto state = weak_app.lock();
      if (!state) return;
      core::call_guarded([&] { on_second_instance(AppHandle{state}, std::move(arguments), std::move(directory)); });
    };
    auto outcome = single_instance::claim_or_hand_over(context(app).config.identifier, process_arguments(),
                                                       current_directory(), std::move(on_forwarded));
    if (!outcome) {
      write_error_line(outcome.error());
      exit_process(panic_exit_code);
    }
    if (outcome->handed_over) exit_process(0);
    if (auto claim = outcome->claim) {
      desktop::set_facility_record(app, "single-instance", claim);
      // At exit the identifier is given up on the bus.
      app.state->on_exit.push_back([claim] { single_instance::release(*claim); });
    }
    return {};
  };
  return Facility{.name = "single-instance", .initialize = std::move(initialize), .page_scripts = {}};
}

}  // namespace shell
