#pragma once
// The contract that both ports keep, as one suite of tests over the shell's
// shared part: contract_test.cpp holds the cases; each port gives the few
// things a test can't do through the shell (recording.cpp, desktop.cpp).

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/app/app.h"
#include "platform/shell/port/backend.h"
#include "platform/shell/startup/startup.h"
#include "platform/shell/tray/tray.h"
#include "platform/shell/types/shell_types.h"
#include "platform/shell/windows/window.h"

namespace contract {

// A fresh backend of the port under test.
std::shared_ptr<const shell::Backend> make_backend();

// Starts a second launch from outside (another process on the desktop) that
// claims `identifier` with `arguments`; the function returned tells, without
// waiting, whether it has ended by handing its command line over.
std::function<bool()> start_second_launch(const std::shared_ptr<const shell::Backend>& backend,
                                          const std::string& identifier, std::vector<std::string> arguments);

// The URLs a window's navigation filter was offered, in order.
struct PageLog {
  std::vector<std::string> offered;
};

// The suite's navigation filter: every URL goes to `log`; those that `allow`
// refuses are refused, and so is "reply:<text>", by which a page shows a
// reply it got.
shell::NavigationFilter logging_filter(std::shared_ptr<PageLog> log, std::function<bool(const url::Url&)> allow);

// A page in the window (built with logging_filter(log, ...)) posts `body` to
// the page message handler; the function returned gives the reply the page
// got, or an empty text while there is none. The page's URL is the window's
// current document.
std::function<std::string()> post_from_page(const shell::AppHandle& app, const shell::WindowHandle& window,
                                            std::shared_ptr<PageLog> log, const std::string& body);

// Runs the application's loop until `done` holds or `limit` has passed;
// whether it holds. The limit is for a machine ten times slower than an idle
// one, where a window's first page (a web process started) takes tens of
// seconds; it costs nothing when the condition comes early.
bool run_until(const shell::AppHandle& app, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace contract
