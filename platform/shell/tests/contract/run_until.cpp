// Waiting on a condition through the port's own loop: a check that runs from
// the loop, ends it when the condition holds or the time is up, and
// otherwise comes again a moment later.

#include <thread>

#include "platform/shell/app/state.h"
#include "platform/shell/tests/contract/contract.h"

namespace contract {

bool run_until(const shell::AppHandle& app, const std::function<bool()>& done, std::chrono::milliseconds limit) {
  if (done()) return true;
  const shell::Port& port = *app.state->port;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool met = false;
  std::function<void()> check = [&] {
    met = done();
    if (met || std::chrono::steady_clock::now() > deadline) {
      port.quit_loop(port.self);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    port.call_on_main(port.self, check);
  };
  port.call_on_main(port.self, check);
  port.run_loop(port.self);
  return met;
}

}  // namespace contract
