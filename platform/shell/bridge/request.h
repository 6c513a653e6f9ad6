#pragma once
// One page-bridge request: decoding the text a page posts, and encoding the
// reply that settles the page's promise (the wire is described in
// protocol.h).

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shell::bridge {

using Json = nlohmann::json;

struct Request {
  std::string command;  // as the page sent it
  Json args;            // null when the page sent none
  std::string from;     // the document site the page's core script saw (see protocol.h)
};

// Why a request is not served: dropped unanswered (it does not carry the web
// view's key, so it comes from a frame or world that never got the core
// script), or answered with an error text.
struct RequestFault {
  bool drop = false;
  std::string message;
};

// Decodes a request posted to a web view whose key is `webview_key`.
std::expected<Request, RequestFault> decode_request(std::string_view body, std::string_view webview_key);

// The reply text: {"ok": result} or {"error": value}. Text that is not valid
// UTF-8 inside the values is written with U+FFFD.
std::string encode_reply(const std::expected<Json, Json>& outcome);

// A new web-view key: 32 lower-case hex digits from the system's random
// source.
std::string make_webview_key();

// The deepest nesting of arrays and objects the bridge accepts in a request;
// deeper values are refused before they are parsed, so that nothing later
// (serialising, copying) recurses without bound.
inline constexpr int max_json_depth = 128;

// Whether `text`'s arrays and objects nest at most `limit` deep (a scan that
// skips strings; it does not validate the JSON).
bool json_depth_within(std::string_view text, int limit);

}  // namespace shell::bridge
