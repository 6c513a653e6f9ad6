#pragma once
// The page bridge's dispatcher: a page's request is decoded, checked against
// the permission authority when it needs the check, and handed to the
// command's handler, whose reply settles the page's promise.
//
// Who calls is never read from the request: the window and web-view labels
// and the URL of the calling document come from the shell's own records.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/acl/authority.h"
#include "platform/shell/bridge/request.h"

namespace shell::bridge {

// Settles the page's promise: a result, or an error value (a text for every
// error the shell makes). Called at most once; a handler may keep it and
// call it later, on the main thread.
using Reply = std::function<void(std::expected<Json, Json>)>;

// One call that is allowed to run.
struct Invocation {
  std::string command;                       // as sent, e.g. "plugin:app|version"
  Json args;                                 // null when the page sent none
  std::vector<acl::CommandGrant> grants;     // the matching grants; empty for unchecked commands
  const acl::ScopeLists* global_scope;       // the plug-in's global scope, if it has one
  std::string window_label;
  std::string webview_label;
  Reply reply;
};

using CommandHandler = std::function<void(Invocation)>;
// Handlers by full command name, e.g. "plugin:opener|open_url".
using CommandTable = std::map<std::string, CommandHandler, std::less<>>;

// The calling web view, from the shell's records.
struct CallSite {
  std::string_view window_label;
  std::string_view webview_label;
  std::string_view document_url;  // the main-frame document's URL
  std::string_view webview_key;
};

// Serves one page message: `answer` receives the reply text once, or never
// when the message is dropped (it lacked the web view's key).
void dispatch(const acl::Authority& authority, const CommandTable& commands, const CallSite& site,
              std::string_view body, std::function<void(std::string reply_text)> answer);

// The caller that the permission check sees for a document URL: local for
// the shell's own pages, else remote with the parsed URL; none when the URL
// does not parse (no grant can match it).
struct CallerUrl {
  bool local = false;
  std::optional<url::Url> url;
};
CallerUrl caller_of(std::string_view document_url);

// The document site of a URL, as the core script writes it: scheme, "://",
// host, and ":" + port when the port is not the scheme's default.
std::string document_site(const url::Url& document);

// The plug-in name of "plugin:<name>|<command>", or empty.
std::string_view plugin_of(std::string_view command);

}  // namespace shell::bridge
