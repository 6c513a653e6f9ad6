// The recording backend: a recorder per backend, whose journal takes the
// steps the shared part reports, whose single-instance claims stand for one
// session bus, and whose port is the recording port.

#include <algorithm>

#include "platform/shell/test_port/recorder.h"

namespace shell::test_port {
namespace {

// A step names a failing facility when it is "facility " followed by exactly one of the names the
// test asked to fail.
bool names_failing_facility(const Recorder& recorder, std::string_view step) {
  constexpr std::string_view prefix = "facility ";
  if (!step.starts_with(prefix)) return false;
  const auto& failing = recorder.failures.facilities;
  return std::find(failing.begin(), failing.end(), step.substr(prefix.size())) != failing.end();
}

// The first call for a recorder also makes this app the driver's last one. Menu steps are only
// checked and never journaled. Every other step is journaled before it can be refused, so a
// refused "current deep links" still appears in the journal.
Result<> observe(Recorder& recorder, const AppHandle& app, std::string_view step) {
  if (!recorder.last_app_kept) {
    recorder.last_app_kept = true;
    keep_as_last(app);
  }
  // substr(9) drops the "facility " prefix, which is 9 characters long.
  if (names_failing_facility(recorder, step))
    return fail("the facility \"" + std::string(step.substr(9)) + "\" could not be initialised");
  // Menus are records of the shared part: failed on request, not journaled.
  if (step.starts_with("menu item ")) {
    if (recorder.failures.menu_item)
      return fail("the menu item \"" + std::string(step.substr(10)) + "\" could not be created");
    return {};
  }
  if (step == "menu") {
    if (recorder.failures.menu) return fail("the menu could not be created");
    return {};
  }
  recorder.journal.emplace_back(step);
  if (step == "current deep links" && recorder.failures.current_deep_links)
    return fail("the current deep links could not be read");
  return {};
}

// The holder's hold on an identifier: gives it up when the last copy goes.
struct ClaimHold {
  // Held weakly, so a hold that outlives the recorder releases nothing.
  std::weak_ptr<Recorder> recorder;
  std::string identifier;
  ~ClaimHold() {
    if (auto held = recorder.lock()) held->claims.erase(identifier);
  }
};

}  // namespace

// The recorder is owned through the backend's self, and each function captures it weakly. Once it
// is gone, a claim and a port load fail while every step is accepted.
std::shared_ptr<const Backend> backend(Failures failures) {
  auto recorder = std::make_shared<Recorder>();
  recorder->failures = std::move(failures);
  std::weak_ptr<Recorder> weak = recorder;
  auto made = std::make_shared<Backend>();
  made->self = recorder;
  made->claim_or_hand_over = [weak](const std::string& identifier, std::span<const std::string> arguments,
                                    const std::string& working_directory,
                                    ForwardedLaunch on_forwarded) -> std::expected<InstanceClaim, std::string> {
    auto held = weak.lock();
    if (!held) return std::unexpected(std::string("the recording backend is gone"));
    // A claim on an identifier already held is a second instance. Its arguments are copied out of
    // the span and queued, with the working directory, for the first claimant's callback, and no
    // hold is returned.
    if (auto holder = held->claims.find(identifier); holder != held->claims.end()) {
      held->pending.push_back([forward = holder->second, arguments = std::vector<std::string>(arguments.begin(), arguments.end()),
                               working_directory] { forward(arguments, working_directory, [] {}); });
      return InstanceClaim{.hold = nullptr, .handed_over = true};
    }
    // The first claimant keeps the identifier until the last copy of its hold goes.
    held->claims.emplace(identifier, std::move(on_forwarded));
    return InstanceClaim{.hold = std::shared_ptr<ClaimHold>(new ClaimHold{weak, identifier}), .handed_over = false};
  };
  made->load_port = [weak]() -> Result<Port> {
    auto held = weak.lock();
    if (!held) return fail("the recording backend is gone");
    return recording_port(*held);
  };
  made->observe_step = [weak](const AppHandle& app, std::string_view step) -> Result<> {
    auto held = weak.lock();
    if (!held) return {};
    return observe(*held, app, step);
  };
  return made;
}

}  // namespace shell::test_port
