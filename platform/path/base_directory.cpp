/*
 * Turns a BaseDirectory and a page-supplied relative path into one normalised absolute path, or
 * into a text saying why it cannot. Every query starts from the Environment record. Home and the
 * XDG variables give the base folders, user-dirs.dirs read through read_text_file gives the named
 * user folders, and the identifier adds the application's own folder. resolve_directory picks the
 * folder through base_folder, then below appends the relative part after a textual check that it
 * stays inside. Errors flow out unchanged through each layer, so the first failure met is the one
 * reported.
 */
#include "platform/path/base_directory.h"

#include <utility>

#include "platform/path/posix_path.h"
#include "platform/path/user_dirs.h"

namespace path {

namespace {

using Folder = std::expected<std::string, std::string>;

// For example, not_available("home folder") gives "the home folder is not set on this system".
Folder not_available(std::string_view what) {
  return std::unexpected("the " + std::string(what) + " is not set on this system");
}

// A variable's value when it is an absolute path; the XDG conventions ignore
// relative ones.
std::optional<std::string> absolute_value(const std::optional<std::string>& value) {
  // For example, XDG_CACHE_HOME="cache" gives nothing, so the caller falls back to the folder
  // below home.
  if (value && is_absolute(*value)) return normalize(*value);
  return {};
}

Folder home_folder(const Environment& environment) {
  // An empty or relative home fails here, and so does every folder built on it.
  if (!is_absolute(environment.home)) return not_available("home folder");
  return normalize(environment.home);
}

// An XDG base directory: the variable when absolute, else `default_below_home`.
Folder xdg_folder(const Environment& environment, const std::optional<std::string>& variable,
                  std::string_view default_below_home) {
  // For example, with XDG_CONFIG_HOME unset and home "/home/u", the result is "/home/u/.config".
  if (auto folder = absolute_value(variable)) return std::move(*folder);
  const Folder home = home_folder(environment);
  if (!home) return home;
  return normalize(*home + "/" + std::string(default_below_home));
}

Folder config_folder(const Environment& environment) {
  return xdg_folder(environment, environment.xdg_config_home, ".config");
}

Folder data_folder(const Environment& environment) {
  return xdg_folder(environment, environment.xdg_data_home, ".local/share");
}

Folder cache_folder(const Environment& environment) {
  return xdg_folder(environment, environment.xdg_cache_home, ".cache");
}

// A named folder of user-dirs.dirs. Only the desktop has a default when the
// file does not set it (as xdg-user-dirs has). Any other folder set to the
// home folder itself is one the file switches off; the desktop may be the
// home folder.
Folder user_folder(const Environment& environment, std::string_view name,
                   std::string_view what) {
  const Folder home = home_folder(environment);
  if (!home) return home;
  // A broken config folder fails the query even for the desktop, since the file's location depends
  // on it.
  const Folder config = config_folder(environment);
  if (!config) return config;
  std::optional<std::string> contents;
  // A missing reader counts the same as an unreadable file: there are no contents.
  if (environment.read_text_file) contents = environment.read_text_file(*config + "/user-dirs.dirs");
  const bool is_desktop = name == "DESKTOP";
  if (contents) {
    if (auto folder = find_user_dir(*contents, name, *home)) {
      // For example, MUSIC set to home is not available, while DESKTOP set to home gives home
      // itself.
      if (is_desktop || *folder != *home) return std::move(*folder);
      return not_available(what);
    }
  }
  // Reached when the file is absent or lacks the entry: the desktop gives "/home/u/Desktop" and
  // any other folder gives an error.
  if (is_desktop) return normalize(*home + "/Desktop");
  return not_available(what);
}

// The identifier names one folder level: no "/", NUL, "." or "..".
bool is_single_segment(std::string_view identifier) {
  // The two-byte view keeps the NUL in the search set, where a plain literal would end at it. For
  // example, "org.x" passes, while "a/b" and ".." fail.
  return !identifier.empty() && identifier != "." && identifier != ".." &&
         identifier.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// `base` + "/" + identifier (+ "/" + `below` when given).
Folder app_folder(const Environment& environment, const Folder& base,
                  std::string_view below = {}) {
  // A missing base is reported before the identifier is judged.
  if (!base) return base;
  if (!is_single_segment(environment.identifier)) {
    return std::unexpected("the application identifier is not a usable folder name");
  }
  std::string folder = normalize(*base + "/" + environment.identifier);
  // Only AppLog passes a value here, the fixed name "logs", so it is appended without normalising.
  if (!below.empty()) folder += "/" + std::string(below);
  return folder;
}

Folder base_folder(const Environment& environment, BaseDirectory directory) {
  switch (directory) {
    case BaseDirectory::Audio: return user_folder(environment, "MUSIC", "music folder");
    case BaseDirectory::Cache: return cache_folder(environment);
    case BaseDirectory::Config: return config_folder(environment);
    case BaseDirectory::Data: return data_folder(environment);
    case BaseDirectory::LocalData: return data_folder(environment);
    case BaseDirectory::Document: return user_folder(environment, "DOCUMENTS", "documents folder");
    case BaseDirectory::Download: return user_folder(environment, "DOWNLOAD", "downloads folder");
    case BaseDirectory::Picture: return user_folder(environment, "PICTURES", "pictures folder");
    case BaseDirectory::Public: return user_folder(environment, "PUBLICSHARE", "public folder");
    case BaseDirectory::Video: return user_folder(environment, "VIDEOS", "videos folder");
    case BaseDirectory::Resource:
      if (!is_absolute(environment.resource_directory)) return not_available("resources folder");
      return normalize(environment.resource_directory);
    case BaseDirectory::Temp:
      // Temp never fails: a relative or unset TMPDIR gives "/tmp".
      return absolute_value(environment.tmpdir).value_or("/tmp");
    case BaseDirectory::AppConfig: return app_folder(environment, config_folder(environment));
    case BaseDirectory::AppData: return app_folder(environment, data_folder(environment));
    case BaseDirectory::AppLocalData: return app_folder(environment, data_folder(environment));
    case BaseDirectory::AppCache: return app_folder(environment, cache_folder(environment));
    case BaseDirectory::AppLog:
      return app_folder(environment, data_folder(environment), "logs");
    case BaseDirectory::Desktop: return user_folder(environment, "DESKTOP", "desktop folder");
    case BaseDirectory::Executable:
      if (!is_absolute(environment.executable_path)) return not_available("executable's folder");
      // For example, "/usr/bin/app" gives "/usr/bin".
      return dirname(normalize(environment.executable_path));
    case BaseDirectory::Font: {
      const Folder data = data_folder(environment);
      if (!data) return data;
      return normalize(*data + "/fonts");
    }
    case BaseDirectory::Home: return home_folder(environment);
    case BaseDirectory::Runtime:
      if (auto folder = absolute_value(environment.xdg_runtime_dir)) return std::move(*folder);
      return not_available("runtime folder (XDG_RUNTIME_DIR)");
    case BaseDirectory::Template: return user_folder(environment, "TEMPLATES", "templates folder");
  }
  // Every case returns, so only a value outside the enumerators reaches this line.
  return std::unexpected("unknown base directory");
}

// `folder` with the page's `relative` path below it.
Folder below(std::string folder, std::string_view relative) {
  if (relative.empty()) return folder;
  // Checked before any other rule, so a NUL anywhere in the text is refused.
  if (relative.find('\0') != std::string_view::npos) {
    return std::unexpected("the path holds a NUL byte");
  }
  if (is_absolute(relative)) return std::unexpected("the path must be relative to the folder");
  const std::string inside = normalize(relative);
  // A climb above the folder survives normalisation only as a leading "..". For example,
  // "a/../../b" becomes "../b" and is refused, while "a/../b" becomes "b".
  if (inside == ".." || inside.starts_with("../")) {
    return std::unexpected("the path leads out of the folder");
  }
  // For example, "./" or "a/.." normalise to ".", which is the folder itself.
  if (inside == ".") return folder;
  return normalize(folder + "/" + inside);
}

}  // namespace

std::optional<BaseDirectory> base_directory_from_number(long long number) {
  // The range check comes before the cast, so no BaseDirectory outside 1 to 23 is ever made.
  if (number < first_base_directory || number > last_base_directory) return {};
  return static_cast<BaseDirectory>(number);
}

std::expected<std::string, std::string> resolve_directory(const Environment& environment,
                                                          BaseDirectory directory,
                                                          std::string_view relative) {
  Folder folder = base_folder(environment, directory);
  if (!folder) return folder;
  // The relative part is checked only after the folder is found, so a missing folder is reported
  // ahead of a bad path.
  return below(std::move(*folder), relative);
}

}  // namespace path
