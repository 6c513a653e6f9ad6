// The environment record of the running process.

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/path/base_directory.h"
#include "platform/path/posix_path.h"

namespace path {

namespace {

// user-dirs.dirs is a few hundred bytes; a larger file is not one.
constexpr std::size_t largest_text_file = 64 * 1024;

// Gives nothing when the variable is unset. A variable set to "" comes back as an empty string, so
// an unset variable and an empty one can be told apart.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return {};
  return std::string(value);
}

// HOME, or the home folder of the user's password-file entry when HOME is
// unset or not absolute.
std::string home_of_process() {
  // HOME counts only when it is absolute; an empty or relative value falls through to the
  // password-file entry.
  if (auto home = variable("HOME"); home && is_absolute(*home)) return *home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf can return -1 when it sets no limit, and a fixed 16384 bytes is used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    // A failed lookup, a missing entry or a missing home folder leaves home empty. The tests show
    // that Home and everything derived from it then fail.
    return {};
  }
  return found->pw_dir;
}

std::string executable_of_process() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink does not add a terminating NUL. A result that fills the whole buffer may be cut
  // short, so it is treated as unknown and gives "".
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::optional<std::string> read_small_text_file(const std::string& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return {};
  // One byte more than the limit is read. A file of exactly 64 KiB is accepted, while a larger one
  // fills all 65537 bytes, and gcount then exceeds the limit.
  std::string contents(largest_text_file + 1, '\0');
  stream.read(contents.data(), static_cast<std::streamsize>(contents.size()));
  // Only bad() fails here, because a file shorter than the buffer always sets eof and fail.
  if (stream.bad()) return {};
  const auto length = static_cast<std::size_t>(stream.gcount());
  if (length > largest_text_file) return {};
  contents.resize(length);
  return contents;
}

std::expected<std::string, std::string> working_directory_of_process() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // On ERANGE the buffer doubles, 4096 to 8192 and so on, up to 1 MiB. Any other error is
    // reported with its strerror text.
    if (errno != ERANGE || buffer.size() >= (1U << 20)) {
      return std::unexpected("the working directory is not available: " +
                             std::string(std::strerror(errno)));
    }
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

}  // namespace

Environment environment_from_process(std::string identifier) {
  Environment environment;
  environment.home = home_of_process();
  environment.xdg_config_home = variable("XDG_CONFIG_HOME");
  environment.xdg_data_home = variable("XDG_DATA_HOME");
  environment.xdg_cache_home = variable("XDG_CACHE_HOME");
  environment.xdg_runtime_dir = variable("XDG_RUNTIME_DIR");
  environment.tmpdir = variable("TMPDIR");
  environment.executable_path = executable_of_process();
  // For "/opt/sorbenta/bin/sorbenta" this gives "/opt/sorbenta/bin". An unknown executable leaves
  // the folder empty instead of dirname's ".".
  environment.resource_directory =
      environment.executable_path.empty() ? std::string() : dirname(environment.executable_path);
  environment.identifier = std::move(identifier);
  environment.read_text_file = read_small_text_file;
  // Both are stored as callables, not values, so the working directory is looked up each time a
  // command asks for it.
  environment.working_directory = working_directory_of_process;
  return environment;
}

}  // namespace path
