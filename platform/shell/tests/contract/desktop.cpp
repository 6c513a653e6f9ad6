// The contract's hooks on the desktop port, and the suite's entry: a second
// launch is this program started again in second-launch mode, which claims
// the identifier through the program's backend and ends with 0 once it has
// handed over; a page message is posted by a script in the page, which
// shows the reply by navigating to reply:<text> (seen by the window's
// navigation filter, which the test sets up).

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/shell/bridge/protocol.h"
#include "platform/shell/loader/desktop_backend.h"
#include "platform/shell/runtime/runtime.h"
#include "platform/shell/tests/contract/contract.h"
#include "platform/text/text.h"
#include "platform/url/percent_encoding.h"

extern char** environ;

namespace contract {
namespace {

constexpr std::string_view second_launch_mode = "--second-launch";

// Second-launch mode: <program> --second-launch <identifier> <arguments...>.
int second_launch(int argc, char** argv) {
  std::vector<std::string> arguments = shell::process_arguments(argc - 2, argv + 2);
  const std::string identifier = arguments.front();
  arguments.front() = argv[0];
  auto claim = shell::desktop_backend()->claim_or_hand_over(identifier, arguments, shell::current_directory(), nullptr);
  if (!claim) {
    shell::write_error_line(claim.error());
    return 101;
  }
  return claim->handed_over ? 0 : 1;
}

}  // namespace

std::shared_ptr<const shell::Backend> make_backend() { return shell::desktop_backend(); }

std::function<bool()> start_second_launch(const std::shared_ptr<const shell::Backend>&, const std::string& identifier,
                                          std::vector<std::string> arguments) {
  std::vector<std::string> command{"/proc/self/exe", std::string(second_launch_mode), identifier};
  command.insert(command.end(), arguments.begin() + 1, arguments.end());
  std::vector<char*> argv;
  for (auto& part : command) argv.push_back(part.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return [] { return false; };
  auto ended = std::make_shared<std::optional<int>>();
  return [child, ended] {
    if (!*ended) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) *ended = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return *ended == 0;
  };
}

std::function<std::string()> post_from_page(const shell::AppHandle&, const shell::WindowHandle& window,
                                            std::shared_ptr<PageLog> log, const std::string& body) {
  const std::size_t seen = log->offered.size();
  const std::string script = "window.webkit.messageHandlers." + std::string(shell::bridge::message_handler_name) +
                             ".postMessage(" + text::json_string_literal(body) +
                             ").then(function (reply) { location.href = 'reply:' + encodeURIComponent(reply); });";
  // A page that is still loading may drop the message with its document: the
  // script is given again while no reply has come.
  auto posted = std::make_shared<std::chrono::steady_clock::time_point>();
  return [window, log, seen, script, posted]() -> std::string {
    for (std::size_t i = seen; i < log->offered.size(); ++i)
      if (log->offered[i].starts_with("reply:")) return url::percent_decode(log->offered[i].substr(6));
    if (std::chrono::steady_clock::now() - *posted > std::chrono::milliseconds(500)) {
      (void)shell::eval(window, script);
      *posted = std::chrono::steady_clock::now();
    }
    return "";
  };
}

}  // namespace contract

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], contract::second_launch_mode.data()) == 0)
    return contract::second_launch(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
