// Single instance through GApplication's D-Bus uniqueness: the first launch
// owns the identifier on the session bus; a later launch sends its command
// line to it and waits until the running instance has taken it.

#include "platform/single_instance/single_instance.h"

#include <gio/gio.h>

#include <utility>

#include "platform/text/utf8.h"

namespace single_instance {

struct Claim {
  GApplication* application = nullptr;
  ForwardedLaunch on_forwarded;
};

namespace {

int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer data) {
  auto* claim = static_cast<Claim*>(data);
  int count = 0;
  g_auto(GStrv) argv = g_application_command_line_get_arguments(command_line, &count);
  // Arguments are texts: one that is not valid UTF-8 is skipped, except the
  // program path, which always comes first.
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    if (i == 0 || text::is_valid_utf8(argv[i])) arguments.emplace_back(argv[i]);
  }
  const gchar* directory = g_application_command_line_get_cwd(command_line);
  if (claim->on_forwarded) claim->on_forwarded(std::move(arguments), directory != nullptr ? directory : "");
  return 0;
}

// Sends the command line to the running instance and waits for its answer.
// GApplication carries the process's own working directory.
int hand_over(GApplication* application, std::span<const std::string> arguments) {
  std::vector<std::string> copies(arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return g_application_run(application, static_cast<int>(copies.size()), argv.data());
}

}  // namespace

std::expected<Outcome, std::string> claim_or_hand_over(const std::string& identifier,
                                                       std::span<const std::string> arguments,
                                                       const std::string& /*working_directory*/,
                                                       ForwardedLaunch on_forwarded) {
  if (!g_application_id_is_valid(identifier.c_str()))
    return std::unexpected("\"" + identifier + "\" is not a valid application identifier");
  auto claim = std::shared_ptr<Claim>(new Claim{g_application_new(identifier.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE),
                                                std::move(on_forwarded)},
                                      [](Claim* held) {
                                        release(*held);
                                        delete held;
                                      });
  g_signal_connect(claim->application, "command-line", G_CALLBACK(on_command_line), claim.get());
  g_autoptr(GError) error = nullptr;
  if (!g_application_register(claim->application, nullptr, &error)) {
    // No session bus to claim the identifier on: run as an unregistered
    // first instance.
    return Outcome{};
  }
  if (g_application_get_is_remote(claim->application)) {
    if (const int status = hand_over(claim->application, arguments); status != 0)
      return std::unexpected("the running instance did not take the command line (status " + std::to_string(status) +
                             ")");
    return Outcome{.claim = nullptr, .handed_over = true};
  }
  return Outcome{.claim = std::move(claim), .handed_over = false};
}

void release(Claim& claim) { g_clear_object(&claim.application); }

}  // namespace single_instance
