#include "platform/shell/commands/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace shell::commands {
namespace {

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> read_image_file(std::string_view path, std::size_t max_bytes) {
  if (path.find('\0') != std::string_view::npos) return std::unexpected(std::string("an image path can't hold NUL"));
  if (!path.starts_with('/')) return std::unexpected("the image path " + quoted(path) + " is not absolute");
  // Only a regular file is opened: opening a device or a FIFO can do
  // something of its own. The file is checked again once open (it may have
  // been replaced in between), and opened non-blocking so that nothing
  // waits on whatever it turned into.
  const std::string name(path);
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) return std::unexpected(quoted(path) + " can't be opened: " + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return std::unexpected(quoted(path) + " is not a regular file");
  Descriptor file{::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) return std::unexpected(quoted(path) + " can't be opened: " + std::strerror(errno));
  if (::fstat(file.fd, &status) != 0) return std::unexpected(quoted(path) + " can't be read: " + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return std::unexpected(quoted(path) + " is not a regular file");
  const std::string too_large = quoted(path) + " is larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MiB";
  if (static_cast<std::uint64_t>(status.st_size) > max_bytes) return std::unexpected(too_large);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t filled = 0;
  while (true) {
    // One byte more than the limit tells a file that grew past it.
    if (filled == bytes.size()) bytes.resize(std::min(max_bytes + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
    const ssize_t got = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(quoted(path) + " can't be read: " + std::strerror(errno));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    if (filled > max_bytes) return std::unexpected(too_large);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace shell::commands
