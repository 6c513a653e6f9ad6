#pragma once
// The well-known folders a page may ask for, found the way the freedesktop
// conventions place them: the XDG base directories, the user's named folders
// in user-dirs.dirs, and the application's own folders under its identifier.
// A query reads the environment record only (and user-dirs.dirs through its
// reader); it creates no folder and does not check that one exists.

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace path {

// The numbers are those the page scripts send; the names are the page API's.
enum class BaseDirectory : int {
  Audio = 1,
  Cache,
  Config,
  Data,
  LocalData,
  Document,
  Download,
  Picture,
  Public,
  Video,
  Resource,
  Temp,
  AppConfig,
  AppData,
  AppLocalData,
  AppCache,
  AppLog,
  Desktop,
  Executable,
  Font,
  Home,
  Runtime,
  Template,
};

inline constexpr int first_base_directory = 1;
inline constexpr int last_base_directory = 23;

// The base directory with that number, or nothing.
std::optional<BaseDirectory> base_directory_from_number(long long number);

// What the folder queries read. Unset variables are nothing; the rules that
// decide whether a value is usable are applied at query time.
struct Environment {
  std::string home;                            // HOME, or the user's entry in the password file
  std::optional<std::string> xdg_config_home;  // XDG_CONFIG_HOME
  std::optional<std::string> xdg_data_home;    // XDG_DATA_HOME
  std::optional<std::string> xdg_cache_home;   // XDG_CACHE_HOME
  std::optional<std::string> xdg_runtime_dir;  // XDG_RUNTIME_DIR
  std::optional<std::string> tmpdir;           // TMPDIR
  std::string executable_path;                 // empty when unknown
  std::string resource_directory;              // empty when unknown
  std::string identifier;                      // the application's, e.g. "org.morvane.sorbenta"
  // Reads a small text file whole; nothing when it cannot be read.
  std::function<std::optional<std::string>(const std::string& file)> read_text_file;
  // The process's current working directory, or a description of why not.
  std::function<std::expected<std::string, std::string>()> working_directory;
};

// The record for this process, its variables read once now; the two
// functions read the file system and the working directory when called.
Environment environment_from_process(std::string identifier);

// The folder `directory` names, with `relative` below it when that is not
// empty. `relative` is page data: it must stay inside the folder, so an
// absolute path, a ".." that climbs above the folder and a NUL byte are
// errors. The check is textual (a link inside the folder can still lead out
// of it), which is enough here because nothing is opened. The result is
// normalised. A folder the system does not have is an error naming it.
std::expected<std::string, std::string> resolve_directory(const Environment& environment,
                                                          BaseDirectory directory,
                                                          std::string_view relative);

}  // namespace path
