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
#include "platform/path/tests/fake_environment.h"

namespace {

// The tests' environment, with a user-dirs.dirs that names a folder under
// home and one elsewhere.
path::Environment fuzz_environment() {
  auto files = std::make_shared<path::testing::FakeFiles>();
  files->contents["/x/config/user-dirs.dirs"] = "XDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_PUBLICSHARE_DIR=\"/srv/p\"\n";
  return path::testing::fake_environment(files);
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
