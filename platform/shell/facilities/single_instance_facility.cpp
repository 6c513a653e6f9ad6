// The single-instance facility: the claim through the builder's backend,
// which needs no toolkit, so that a second launch hands over before any
// window library is loaded; made when the facility is initialised, or
// earlier, before the application and its context are built.

#include "platform/shell/app/app.h"
#include "platform/shell/app/state.h"
#include "platform/shell/core/guard.h"
#include "platform/shell/facilities/facilities.h"
#include "platform/shell/facilities/single_instance_record.h"
#include "platform/shell/runtime/runtime.h"

namespace shell {
namespace {

// Forwarded launches go to the facility's callback in the application that
// `application` names once it is built; until then, and after, to nothing.
ForwardedLaunch forward_to(std::shared_ptr<std::weak_ptr<AppState>> application) {
  return [application](std::vector<std::string> arguments, std::string directory) {
    const auto running = application->lock();
    if (!running) return;
    const AppHandle app{running};
    auto record = facility_record<SingleInstanceRecord>(app, single_instance_name);
    if (!record || !record->on_second_instance) return;
    core::call_guarded(record->on_second_instance, app, std::move(arguments), std::move(directory));
  };
}

// The claim, or the end of this launch: handed over (0) or the running
// instance out of reach (101).
std::shared_ptr<void> claim_or_end(const Backend& backend, const std::string& identifier,
                                   std::span<const std::string> arguments,
                                   std::shared_ptr<std::weak_ptr<AppState>> application) {
  auto claim = backend.claim_or_hand_over(identifier, arguments, current_directory(), forward_to(std::move(application)));
  if (!claim) {
    write_error_line("can't hand the command line to the running instance: " + claim.error());
    exit_process(panic_exit_code);
  }
  if (claim->handed_over) exit_process(0);
  return std::move(claim->hold);
}

}  // namespace

void claim_single_instance_early(AppBuilder& builder, const std::string& identifier) {
  if (!builder.backend) return;
  auto application = std::make_shared<std::weak_ptr<AppState>>();
  auto hold = claim_or_end(*builder.backend, identifier, builder.arguments, application);
  builder.early_claim = std::make_shared<EarlyClaim>(EarlyClaim{identifier, std::move(hold), std::move(application)});
}

Facility single_instance_facility(SecondInstanceCallback on_second_instance) {
  auto initialize = [on_second_instance = std::move(on_second_instance)](AppHandle app) -> Result<> {
    AppState& state = *app.state;
    const std::string& identifier = context(app).config.identifier;
    std::shared_ptr<void> hold;
    if (state.early_claim && state.early_claim->identifier == identifier) {
      *state.early_claim->application = app.state;
      hold = std::move(state.early_claim->hold);
    } else {
      hold = claim_or_end(*state.backend, identifier, state.arguments,
                          std::make_shared<std::weak_ptr<AppState>>(app.state));
    }
    core::set_facility_state(state.core.facilities, single_instance_name,
                             std::make_shared<SingleInstanceRecord>(SingleInstanceRecord{on_second_instance}));
    // At exit the identifier is given up, after the tray has gone.
    if (hold) state.on_exit.push_back([hold = std::move(hold)]() mutable { hold.reset(); });
    return {};
  };
  return Facility{.name = std::string(single_instance_name), .initialize = std::move(initialize), .page_scripts = {}};
}

}  // namespace shell
