/*
 * Builds the desktop backend from two functions: one asks the single-instance service to claim the
 * application identifier or hand this launch over, and the other loads the desktop port library by
 * absolute path. The claim is wrapped in a type-erased shared hold whose deleter releases the
 * identifier, so the shell only has to drop its pointer to give it up. The port is found relative
 * to the running executable, opened with dlopen, and its exported entry is called; the record it
 * returns is accepted only when its size matches this program's Port.
 */
#include "platform/shell/loader/desktop_backend.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/shell/desktop/port_symbol.h"
#include "platform/shell/loader/port_location.h"
#include "platform/single_instance/single_instance.h"

namespace shell {
namespace {

std::expected<InstanceClaim, std::string> claim_or_hand_over(const std::string& identifier,
                                                             std::span<const std::string> arguments,
                                                             const std::string& working_directory,
                                                             ForwardedLaunch on_forwarded) {
  auto outcome = single_instance::claim_or_hand_over(identifier, arguments, working_directory, std::move(on_forwarded));
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  InstanceClaim claim{.hold = nullptr, .handed_over = outcome->handed_over};
  if (outcome->claim) {
    // The identifier is given up when the shell drops its hold (exit clean-up).
    claim.hold = std::shared_ptr<void>(new std::shared_ptr<single_instance::Claim>(std::move(outcome->claim)),
                                       [](std::shared_ptr<single_instance::Claim>* held) {
                                         single_instance::release(**held);
                                         delete held;
                                       });
  }
  return claim;
}

// The port library of the running executable (beside it, or in its installed
// folder), by absolute path: never found through the library search path.
Result<std::filesystem::path> port_library_path() {
  std::error_code error;
  // On Linux /proc/self/exe resolves to the executable's absolute path, which is the program path
  // find_port_library works from.
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fail("can't find the running executable: " + error.message());
  return find_port_library(executable);
}

Result<Port> load_port() {
  auto path = port_library_path();
  if (!path) return std::unexpected(path.error());
  // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than at first use;
  // RTLD_LOCAL keeps the library's symbols out of the global namespace.
  void* library = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return fail(dlerror());
  auto entry = reinterpret_cast<desktop::PortEntry>(dlsym(library, desktop::port_symbol));
  if (entry == nullptr) return fail(path->string() + " has no " + desktop::port_symbol);
  const Port* port = entry();
  // A null record, or one whose size differs from sizeof(Port), is refused, because its layout
  // then cannot be taken as this program's Port.
  if (port == nullptr || port->record_size != sizeof(Port))
    return fail(path->string() + " was built from other sources than this program");
  return *port;  // the library stays loaded until the process ends
}

}  // namespace

std::shared_ptr<const Backend> desktop_backend() {
  auto backend = std::make_shared<Backend>();
  backend->claim_or_hand_over = claim_or_hand_over;
  backend->load_port = load_port;
  return backend;
}

}  // namespace shell
