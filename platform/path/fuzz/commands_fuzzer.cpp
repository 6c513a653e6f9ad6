// The path commands on any JSON arguments: the first byte picks the command,
// the rest is the argument text. A command either fails with a message or
// gives a result that serialises; a folder from resolve_directory always lies
// inside its base folder; normalising twice changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/path/commands.h"
#include "platform/path/posix_path.h"

namespace {

path::Environment fuzz_environment() {
  path::Environment environment;
  environment.home = "/home/u";
  environment.xdg_data_home = "/x/data";
  environment.xdg_runtime_dir = "/run/user/1000";
  environment.executable_path = "/opt/s/bin/s";
  environment.resource_directory = "/opt/s/bin";
  environment.identifier = "org.morvane.sorbenta";
  environment.read_text_file = [](const std::string&) -> std::optional<std::string> {
    return "XDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_PUBLICSHARE_DIR=\"/srv/p\"\n";
  };
  environment.working_directory = [] { return std::expected<std::string, std::string>("/w"); };
  return environment;
}

constexpr std::string_view commands[] = {"resolve_directory", "resolve", "join", "normalize",
                                         "dirname", "extname", "basename", "is_absolute", "other"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const path::Environment environment = fuzz_environment();
  if (size == 0) return 0;
  const std::string_view command = commands[data[0] % std::size(commands)];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const path::Json args = path::Json::parse(text, nullptr, false);
  if (args.is_discarded()) return 0;

  const auto result = path::run_command(environment, command, args);
  if (!result) {
    if (result.error().empty()) std::abort();
    (void)path::Json(result.error()).dump();  // throws on bytes JSON cannot carry
    return 0;
  }
  (void)result->dump();
  if (command == "normalize") {
    const std::string once = result->get<std::string>();
    if (path::normalize(once) != once) std::abort();
  }
  if (command == "resolve_directory") {
    path::Json bare = args;
    bare.erase("path");
    const auto base = path::run_command(environment, command, bare);
    if (!base) std::abort();
    const std::string folder = result->get<std::string>();
    const std::string root = base->get<std::string>();
    if (folder != root && !folder.starts_with(root + "/")) std::abort();
  }
  return 0;
}
