#pragma once
// The application's web profile on disk: where the web views keep website
// data (cookies, local storage, IndexedDB, service workers) and their HTTP
// cache, in the application's own folders named by its identifier under the
// XDG base directories, and how such a folder is made private.

#include <string>

#include "platform/path/base_directory.h"
#include "platform/shell/runtime/error.h"

namespace shell {

struct WebProfileFolders {
  std::string data;   // $XDG_DATA_HOME/<identifier>
  std::string cache;  // $XDG_CACHE_HOME/<identifier>
};

// The two folders for `environment`'s identifier (the path plug-in's
// AppData and AppCache); an error when the environment names no usable base
// folder. Nothing is made or checked.
Result<WebProfileFolders> web_profile_folders(const path::Environment& environment);

// Makes `folder` (and missing parents, as XDG asks, mode 0700) a directory
// of mode 0700 that this process can write: an existing one with a wider
// mode is tightened, and a file is made and removed in it to prove it
// writable. An error names the folder and why.
Result<> make_private_folder(const std::string& folder);

}  // namespace shell
