// The facilities, in memory: their states live in the core's registry.

#include "platform/shell/core/deep_link_rules.h"
#include "platform/shell/headless/state.h"
#include "platform/shell/runtime.h"

namespace shell {
namespace {

using headless::AutostartState;
using headless::DeepLinkState;

// Looks a facility state up by name and type; null when none is registered under the name.
template <class T>
std::shared_ptr<T> state_of(const AppHandle& app, std::string_view name) {
  return core::facility_state<T>(app.state->core.facilities, name);
}

// Each initialisation copies `initial` into a new shared state under `name`. Tests and the
// functions below then change that shared copy through state_of, while the facility keeps its
// initial values for the next build.
template <class T>
Facility stateful_facility(std::string name, T initial) {
  return Facility{name,
                  [name, initial = std::move(initial)](AppHandle app) -> Result<> {
                    core::set_facility_state(app.state->core.facilities, name, std::make_shared<T>(initial));
                    return {};
                  },
                  {}};
}

}  // namespace

Facility single_instance_facility(SecondInstanceCallback on_second_instance) {
  // In memory every application is the first instance; second launches are
  // delivered by the test driver.
  return stateful_facility("single-instance", headless::SingleInstanceState{std::move(on_second_instance)});
}

Facility deep_link_facility() {
  return Facility{"deep-link",
                  [](AppHandle app) -> Result<> {
                    auto state = std::make_shared<DeepLinkState>(
                        core::deep_link_state_at_launch(context(app), process_arguments()));
                    core::set_facility_state(app.state->core.facilities, "deep-link", std::move(state));
                    return {};
                  },
                  {}};
}

bool deep_link_present(const AppHandle& app) { return state_of<DeepLinkState>(app, "deep-link") != nullptr; }

Result<> deep_link_register_all(const AppHandle& app) {
  auto state = state_of<DeepLinkState>(app, "deep-link");
  if (!state) return fail("the deep-link facility is not registered");
  // Journaled before the failure check, so a failed registration still leaves its journal line but
  // records no scheme. Repeated successful calls append the schemes again.
  headless::note(*app.state, "register schemes");
  if (app.state->failures.scheme_registration) return fail("the URL schemes could not be registered");
  for (const auto& scheme : state->schemes) app.state->registered_schemes.push_back(scheme);
  return {};
}

Result<std::optional<std::vector<url::Url>>> deep_link_current(const AppHandle& app) {
  auto state = state_of<DeepLinkState>(app, "deep-link");
  if (!state) return fail("the deep-link facility is not registered");
  // Journaled before the failure check too, so tests see the read attempt even when it fails.
  headless::note(*app.state, "current deep links");
  if (app.state->failures.current_deep_links) return fail("the current deep links could not be read");
  return state->current;
}

void deep_link_handle_arguments(const AppHandle& app, std::span<const std::string> arguments) {
  auto state = state_of<DeepLinkState>(app, "deep-link");
  if (!state) return;
  if (auto payload = core::take_forwarded_link(*state, arguments)) emit(app, deep_link_event, *payload);
}

Facility notification_facility() { return Facility{"notification", nullptr, {}}; }

Facility opener_facility(bool intercept_links) {
  return stateful_facility("opener", headless::OpenerState{intercept_links});
}

Facility autostart_facility(std::vector<std::string> extra_arguments) {
  // Starts disabled. Enable and disable only flip the flag; the extra arguments are kept but not
  // used in memory.
  return stateful_facility("autostart", AutostartState{std::move(extra_arguments), false});
}

Result<> autostart_enable(const AppHandle& app) {
  auto state = state_of<AutostartState>(app, "autostart");
  if (!state) return fail("the autostart facility is not registered");
  state->enabled = true;
  return {};
}

Result<> autostart_disable(const AppHandle& app) {
  auto state = state_of<AutostartState>(app, "autostart");
  if (!state) return fail("the autostart facility is not registered");
  state->enabled = false;
  return {};
}

Result<bool> autostart_is_enabled(const AppHandle& app) {
  auto state = state_of<AutostartState>(app, "autostart");
  if (!state) return fail("the autostart facility is not registered");
  // Reflects only the last enable or disable in this process, starting from false.
  return state->enabled;
}

}  // namespace shell
