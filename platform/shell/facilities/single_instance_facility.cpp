// The single-instance facility: the claim through the builder's backend,
// which needs no toolkit, so that a second launch hands over before any
// window library is loaded; made when the facility is initialised, or
// earlier, before the application and its context are built.
//
// A second launch can come as soon as the claim stands, before the main
// window or the deep-link listener exist; its command line is held until
// setup has returned, then handed to the callback in the order launches
// came. Each launch ends only once its callback has run.

#include <utility>

#include "platform/shell/app/app.h"
#include "platform/shell/app/state.h"
#include "platform/shell/core/guard.h"
#include "platform/shell/facilities/facilities.h"
#include "platform/shell/facilities/single_instance_record.h"
#include "platform/shell/runtime/runtime.h"

namespace shell {
namespace {

// Hands one launch to the facility's callback, then answers it. Without the
// application (it has gone) the answer is dropped, which refuses the launch.
void deliver(const LaunchInbox& inbox, HeldLaunch launch) {
  const auto running = inbox.application.lock();
  if (!running) return;
  const AppHandle app{running};
  auto record = facility_record<SingleInstanceRecord>(app, single_instance_name);
  if (record && record->on_second_instance)
    core::call_guarded(record->on_second_instance, app, std::move(launch.arguments),
                       std::move(launch.working_directory));
  if (launch.answer) launch.answer();
}

// Forwarded launches go to the inbox's application once its setup has
// returned; until then they are held.
ForwardedLaunch forward_to(std::shared_ptr<LaunchInbox> inbox) {
  return [inbox](std::vector<std::string> arguments, std::string directory, LaunchAnswer answer) {
    HeldLaunch launch{std::move(arguments), std::move(directory), std::move(answer)};
    if (inbox->open)
      deliver(*inbox, std::move(launch));
    else
      inbox->held.push_back(std::move(launch));
  };
}

// After setup: the held launches, in order; those that come while one of
// them runs (a nested loop) join the end of the queue.
void open_inbox(LaunchInbox& inbox) {
  while (!inbox.held.empty()) {
    HeldLaunch launch = std::move(inbox.held.front());
    inbox.held.pop_front();
    deliver(inbox, std::move(launch));
  }
  inbox.open = true;
}

// The claim, or the end of this launch: handed over (0) or the running
// instance out of reach (101).
std::shared_ptr<void> claim_or_end(const Backend& backend, const std::string& identifier,
                                   std::span<const std::string> arguments, std::shared_ptr<LaunchInbox> inbox) {
  auto claim = backend.claim_or_hand_over(identifier, arguments, current_directory(), forward_to(std::move(inbox)));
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
  auto inbox = std::make_shared<LaunchInbox>();
  auto hold = claim_or_end(*builder.backend, identifier, builder.arguments, inbox);
  builder.early_claim = std::make_shared<EarlyClaim>(EarlyClaim{identifier, std::move(hold), std::move(inbox)});
}

Facility single_instance_facility(SecondInstanceCallback on_second_instance) {
  auto initialize = [on_second_instance = std::move(on_second_instance)](AppHandle app) -> Result<> {
    AppState& state = *app.state;
    const std::string& identifier = context(app).config.identifier;
    std::shared_ptr<void> hold;
    std::shared_ptr<LaunchInbox> inbox;
    if (state.early_claim && state.early_claim->identifier == identifier) {
      inbox = state.early_claim->inbox;
      hold = std::move(state.early_claim->hold);
    } else {
      inbox = std::make_shared<LaunchInbox>();
      hold = claim_or_end(*state.backend, identifier, state.arguments, inbox);
    }
    inbox->application = app.state;
    core::set_facility_state(state.core.facilities, single_instance_name,
                             std::make_shared<SingleInstanceRecord>(SingleInstanceRecord{on_second_instance}));
    if (state.setup_returned)
      open_inbox(*inbox);
    else
      state.after_setup.push_back([inbox] { open_inbox(*inbox); });
    // At exit the identifier is given up, after the tray has gone.
    if (hold) state.on_exit.push_back([hold = std::move(hold)]() mutable { hold.reset(); });
    return {};
  };
  return Facility{.name = std::string(single_instance_name), .initialize = std::move(initialize), .page_scripts = {}};
}

}  // namespace shell
