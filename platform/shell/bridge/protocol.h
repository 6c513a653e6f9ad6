#pragma once
// The wire between the page-side core script (the first of the context's
// bridge scripts) and the shell's page bridge. Both sides follow this text.
//
// Page to shell: one script message handler with a reply, registered on
// every web view under `message_handler_name`. The core script posts one
// text per call:
//
//     window.webkit.messageHandlers.<message_handler_name>.postMessage(
//         '{"key":' + JSON.stringify(<web-view key>) + ',"cmd":' + JSON.stringify(<command name>) +
//         ',"args":' + JSON.stringify(<JSON value>) + ',"from":' + JSON.stringify(<document site>) + '}')
//
// and the returned promise resolves with one reply text, a JSON object with
// exactly one member: {"ok": <result>} (the call's promise resolves with the
// result) or {"error": <value>} (it rejects with the value, a string for every
// error the shell makes).
//
// The request text begins with its key at a fixed place, the head
// `key_head_open` + <web-view key> + `"`, that is {"key":"<web-view key>",
// and the shell reads that head before anything else. A text that does not
// begin so, whatever follows and however long, is dropped unanswered at a
// cost that does not grow with its size: it comes from a frame or world that
// never got the key, and no answer tells it that the bridge exists. Behind
// the right head, requests over `max_request_bytes`, malformed JSON, a missing
// "cmd" or unknown members are answered with an error.
//
// The document site is the calling document's scheme and host (with a port
// that is not the scheme's default) as the core script saw them when the
// document started: location.protocol without its ":", "://", location.host
// ("https://www.example.com", "data://"). It grants nothing: the caller that
// the permission check sees is the document URL of the shell's own records,
// and a checked call whose document site is not that URL's is refused. So a
// call that a document posted just before the web view moved on to another
// document (the message and the new document's commit cross on their way to
// the shell) is not served with the next document's rights.
//
// The web-view key: 32 lower-case hex digits from the system's random source,
// made when the web view is built. The shell injects the core script wrapped
// as
//
//     (function (__shellIpcKey, __shellLabels) {<core script>})("<key>", <labels>);
//
// where <labels> is the JSON object {"window": <label of the web view's
// window>, "webview": <the web view's own label>}, from the shell's records.
// The key lives in the script's closure and never on a global; the labels
// give the page its current window and web view. The other bridge scripts
// follow the core script unwrapped, in list order. Frames other than the
// main frame, and other script worlds, get no scripts and no key.
//
// Shell to page: the shell evaluates, in the web view's main frame,
//
//     window.__SHELL_IPC__.callback(<callback id>, <JSON value>);
//
// `window.__SHELL_IPC__` is defined by the core script (read-only, not
// enumerable). Callback ids are made on the page by
// `window.__SHELL__.core.transformCallback(fn, once)` (unsigned 32-bit
// integers); an id the page no longer knows is ignored there.
//
// Events: "plugin:event|listen" takes {"event", "target", "handler": <callback
// id>} and returns the listener's event id; an event reaches the handler as
// {"event": <name>, "id": <event id>, "payload": <JSON value>}. An event that
// reaches more than one listener of a web view goes to that web view in one
// evaluation,
//
//     window.__SHELL_IPC__.event(<name>, <payload>, [[<callback id>, <event id>], ...]);
//
// and the page calls each listener's handler in that order as above, each
// with its own copy of the payload; a handler that throws stops none of the
// others.
//
// Channels: a page-side Channel is a callback id passed in a command's
// arguments as the text "__CHANNEL__:<id>". Each message the shell sends
// through it arrives as {"index": n, "message": <JSON value>} with n counting
// from 0 per channel, and the page delivers them in index order. A message
// of more than `channel_inline_bytes` goes as {"index": n, "fetch": <data id>}
// and the page fetches it with `channel_fetch_command` and {"id": <data id>}:
// exempt from the permission check, it answers only data addressed to the
// calling web view, once.

#include <cstddef>
#include <string_view>

namespace shell::bridge {

inline constexpr std::string_view message_handler_name = "__shell_ipc__";
inline constexpr std::string_view key_head_open = R"({"key":")";
inline constexpr std::string_view channel_fetch_command = "plugin:__channel__|fetch";
inline constexpr std::string_view channel_prefix = "__CHANNEL__:";
inline constexpr std::size_t max_request_bytes = 16u * 1024 * 1024;
inline constexpr std::size_t channel_inline_bytes = 8u * 1024;

}  // namespace shell::bridge
