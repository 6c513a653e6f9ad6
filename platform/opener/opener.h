#pragma once
// The URL opener plug-in's commands: open_url, which opens a URL that the
// call's scopes allow with the desktop's default handler, and
// reveal_item_in_dir, which shows a file in the file manager.
//
// Nothing here goes through a shell: URLs and paths are handed to GIO as
// single arguments. Completions run on the thread-default main context of
// the caller (the main thread), never before the call returns for work that
// needs the desktop, and at once for arguments that are refused.

#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/acl/table.h"

namespace opener {

using Json = nlohmann::json;
using Done = std::function<void(std::expected<Json, std::string>)>;

// The scope lists that one call carries: the plug-in's global scope and the
// command scopes of the matching grants, in any order.
using Scopes = std::span<const acl::ScopeLists* const>;

// Whether `url_text` may be opened. Each "url" member of the allow and deny
// entries of every list is a glob matched against the whole serialised URL;
// a URL is allowed when some allow entry matches and no deny entry does. An
// allow entry that is not an object with a text "url" that compiles allows
// nothing; such a deny entry refuses everything (a broken deny list must not
// open more). Gives the serialised URL, or the refusal
// "Not allowed to open url " + `url_text` as the page sent it.
std::expected<std::string, std::string> check_open_url(std::string_view url_text, Scopes scopes);

// Opens an allowed URL with the desktop's default handler for its scheme.
// `with` names a program to open it with: refused, as the desktop's default
// handler is the only one this system uses.
void open_url(std::string_view url_text, const std::string* with, Scopes scopes, Done done);

// Shows the file or folder at `path` (absolute, existing) selected in the
// file manager through org.freedesktop.FileManager1 on the session bus; when
// that is not to be had, opens the folder that holds it with the default
// handler for folders.
void reveal_item_in_dir(std::string_view path, Done done);

// The two commands as the page sends them (name without "plugin:opener|"):
// open_url {url: string, with?: string} and reveal_item_in_dir
// {path: string}. Both answer null; bad arguments and refusals answer a text.
void run_command(std::string_view command, const Json& args, Scopes scopes, Done done);

}  // namespace opener
