// The single-instance facility: the claim through the builder's backend,
// which needs no toolkit, so that a second launch hands over before any
// window library is loaded.

#include "platform/shell/core/guard.h"
#include "platform/shell/facilities.h"
#include "platform/shell/runtime.h"
#include "platform/shell/single_instance_record.h"
#include "platform/shell/state.h"

namespace shell {

Facility single_instance_facility(SecondInstanceCallback on_second_instance) {
  auto initialize = [on_second_instance = std::move(on_second_instance)](AppHandle app) -> Result<> {
    AppState& state = *app.state;
    std::weak_ptr<AppState> weak = app.state;
    auto on_forwarded = [weak, on_second_instance](std::vector<std::string> arguments, std::string directory) {
      const auto running = weak.lock();
      if (!running) return;
      core::call_guarded(on_second_instance, AppHandle{running}, std::move(arguments), std::move(directory));
    };
    auto claim = state.backend->claim_or_hand_over(context(app).config.identifier, state.arguments,
                                                   current_directory(), std::move(on_forwarded));
    if (!claim) {
      write_error_line("can't hand the command line to the running instance: " + claim.error());
      exit_process(panic_exit_code);
    }
    if (claim->handed_over) exit_process(0);
    core::set_facility_state(state.core.facilities, single_instance_name,
                             std::make_shared<SingleInstanceRecord>(SingleInstanceRecord{on_second_instance}));
    // At exit the identifier is given up, after the tray has gone.
    if (claim->hold) state.on_exit.push_back([hold = std::move(claim->hold)]() mutable { hold.reset(); });
    return {};
  };
  return Facility{.name = std::string(single_instance_name), .initialize = std::move(initialize), .page_scripts = {}};
}

}  // namespace shell
