#pragma once
// One running instance per user session. The first launch claims the
// application identifier as a well-known name on the D-Bus session bus; a
// later launch hands its command line to the process that owns the name and
// waits for its answer. Only GIO: it runs before any toolkit is loaded.

#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace single_instance {

struct Claim;  // the running instance's hold on the identifier

// Answers a second launch, which then ends with exit code 0. Call it once, on
// the main context, when its command line has been taken; the last copy
// dropped unanswered refuses the launch instead.
using LaunchAnswer = std::function<void()>;

// A second launch's command line, given to the running instance with the
// answer that lets the launch end; the answer may be given later (a launch
// held until the instance is ready for it).
using ForwardedLaunch =
    std::function<void(std::vector<std::string> arguments, std::string working_directory, LaunchAnswer answer)>;

struct Outcome {
  std::shared_ptr<Claim> claim;  // set: this is the first instance and holds the identifier
  bool handed_over = false;      // true: the running instance took the command line; the caller ends with exit code 0
};                               // neither: no session bus, run as an unregistered first instance

// Claims `identifier` on the session bus as the first instance, or hands `arguments`
// (program path first) and `working_directory` to the instance that owns it. An error
// (text for standard error) when the owner can't be reached or does not answer; the
// caller then ends with exit code 101. `on_forwarded` runs later on the main context
// (the main thread's loop) for each second launch that passes the bounds of
// launch_call.h. The library never exits the process.
std::expected<Outcome, std::string> claim_or_hand_over(const std::string& identifier,
                                                       std::span<const std::string> arguments,
                                                       const std::string& working_directory,
                                                       ForwardedLaunch on_forwarded);

void release(Claim& claim);  // gives the identifier up (exit clean-up)

}  // namespace single_instance
