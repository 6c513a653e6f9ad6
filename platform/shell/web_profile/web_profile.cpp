// The web profile's folders: their names from the identifier and the XDG
// base directories, and making one private and writable.

#include "platform/shell/web_profile/web_profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace shell {
namespace {

constexpr mode_t private_mode = 0700;

Error folder_error(const std::string& folder, std::string_view what, int error_number) {
  return Error{"the web profile's folder " + folder + " " + std::string(what) + ": " + std::strerror(error_number)};
}

// mkdir with parents, each new one private; an existing entry is left to
// the caller's checks.
Result<> make_with_parents(const std::string& folder) {
  std::size_t next = 1;
  while (true) {
    const std::size_t slash = folder.find('/', next);
    const std::string part = folder.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), private_mode) != 0 && errno != EEXIST)
      return std::unexpected(folder_error(folder, "can't be made", errno));
    if (slash == std::string::npos) return {};
    next = slash + 1;
  }
}

// Creates and removes a file in `folder`: a read-only mount, a full disk or
// a folder this user may not write shows here, not later in the web engine.
Result<> prove_writable(const std::string& folder) {
  std::string probe = folder + "/.write-probe-XXXXXX";
  std::vector<char> name(probe.begin(), probe.end());
  name.push_back('\0');
  const int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) return std::unexpected(folder_error(folder, "can't be written", errno));
  ::close(descriptor);
  ::unlink(name.data());
  return {};
}

}  // namespace

Result<WebProfileFolders> web_profile_folders(const path::Environment& environment) {
  auto data = path::resolve_directory(environment, path::BaseDirectory::AppData, "");
  if (!data) return fail("no folder for the web profile's data: " + data.error());
  auto cache = path::resolve_directory(environment, path::BaseDirectory::AppCache, "");
  if (!cache) return fail("no folder for the web profile's cache: " + cache.error());
  return WebProfileFolders{std::move(*data), std::move(*cache)};
}

Result<> make_private_folder(const std::string& folder) {
  if (folder.empty() || folder.front() != '/') return fail("the web profile's folder \"" + folder + "\" is not absolute");
  if (auto made = make_with_parents(folder); !made) return made;
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return std::unexpected(folder_error(folder, "can't be read", errno));
  if (!S_ISDIR(status.st_mode)) return std::unexpected(folder_error(folder, "is not a folder", ENOTDIR));
  if (status.st_uid != ::geteuid()) return fail("the web profile's folder " + folder + " belongs to another user");
  if ((status.st_mode & 07777) != private_mode && ::chmod(folder.c_str(), private_mode) != 0)
    return std::unexpected(folder_error(folder, "can't be made private", errno));
  return prove_writable(folder);
}

}  // namespace shell
