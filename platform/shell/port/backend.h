#pragma once
// What the shell runs on, given to the application builder: the single-
// instance claim, which works before any toolkit is loaded (GIO only), and
// the loader of the toolkit's port. The desktop backend is
// platform/shell/loader; the recording one is platform/shell/test_port.

#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/port/port.h"
#include "platform/shell/runtime/error.h"
#include "platform/shell/types/shell_types.h"

namespace shell {

// Lets a second launch end (exit code 0); called once, on the main thread,
// when its command line has been taken. The last copy dropped unanswered
// refuses the launch.
using LaunchAnswer = std::function<void()>;
// A second launch's command line, delivered on the main thread with the
// answer that ends the launch, which may be given later.
using ForwardedLaunch =
    std::function<void(std::vector<std::string> arguments, std::string working_directory, LaunchAnswer answer)>;

struct InstanceClaim {
  // Set while this instance holds the identifier; dropping the last copy
  // gives the identifier up.
  std::shared_ptr<void> hold;
  // The running instance took this launch's command line: the start ends
  // with exit code 0.
  bool handed_over = false;
};

struct Backend {
  // Claims `identifier` as the first instance, or hands the command line
  // (program path first) to the instance that holds it. An error text when
  // the running instance can't be reached; the start then ends with 101.
  std::function<std::expected<InstanceClaim, std::string>(const std::string& identifier,
                                                          std::span<const std::string> arguments,
                                                          const std::string& working_directory,
                                                          ForwardedLaunch on_forwarded)>
      claim_or_hand_over;
  // Loads the toolkit's port; an error ends the start with exit code 101.
  std::function<Result<Port>()> load_port;
  // Steps of the application that reach no port call (facilities, setup,
  // events, menus, exit), before they are carried out; an error refuses the
  // step. Only the recording backend watches them.
  std::function<Result<>(const AppHandle& app, std::string_view step)> observe_step;
  // The backend's own record (the recording backend's journal), or none.
  std::shared_ptr<void> self;
};

}  // namespace shell
