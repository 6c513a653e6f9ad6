#include "platform/shell/bridge/request.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/shell/bridge/protocol.h"
#include "platform/shell/runtime/runtime.h"

namespace shell::bridge {
namespace {

// Whether `body` begins with the fixed head `{"key":"<webview_key>"`. It reads
// that head only, so its cost does not grow with the body, and it compares the
// key in time independent of where a guess first differs.
bool carries_key(std::string_view body, std::string_view webview_key) {
  if (webview_key.empty() || body.size() < key_head_open.size() + webview_key.size() + 1) return false;
  unsigned char difference = 0;
  std::size_t at = 0;
  const auto compare = [&](std::string_view expected) {
    for (const char c : expected) difference |= static_cast<unsigned char>(body[at++] ^ c);
  };
  compare(key_head_open);
  compare(webview_key);
  compare("\"");
  return difference == 0;
}

RequestFault answer(std::string message) { return RequestFault{.drop = false, .message = std::move(message)}; }

}  // namespace

bool json_depth_within(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::expected<Request, RequestFault> decode_request(std::string_view body, std::string_view webview_key) {
  // The key first, before anything reads the rest: a body without it comes
  // from a frame or world that never got the core script, and is dropped at
  // a fixed cost and without an answer that would tell it the bridge exists.
  if (!carries_key(body, webview_key)) return std::unexpected(RequestFault{.drop = true, .message = {}});
  if (body.size() > max_request_bytes) {
    return std::unexpected(answer("request too large: " + std::to_string(body.size()) + " bytes, at most " +
                                  std::to_string(max_request_bytes)));
  }
  if (!json_depth_within(body, max_json_depth + 1)) {
    return std::unexpected(answer("request nested too deeply"));
  }
  Json message = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) return std::unexpected(answer("malformed request: not JSON"));

  // A later "key" member would replace the first one in the parsed object.
  const auto key = message.find("key");
  if (key == message.end() || !key->is_string() || key->get_ref<const std::string&>() != webview_key) {
    return std::unexpected(RequestFault{.drop = true, .message = {}});
  }
  for (const auto& [name, value] : message.items()) {
    if (name != "key" && name != "cmd" && name != "args" && name != "from") {
      return std::unexpected(answer("malformed request: unknown member \"" + name + "\""));
    }
  }
  const auto command = message.find("cmd");
  if (command == message.end() || !command->is_string() || command->get_ref<const std::string&>().empty()) {
    return std::unexpected(answer("malformed request: \"cmd\" must be a non-empty string"));
  }
  Request request{.command = command->get<std::string>(), .args = nullptr, .from = {}};
  if (auto args = message.find("args"); args != message.end()) request.args = std::move(*args);
  if (auto from = message.find("from"); from != message.end()) {
    if (!from->is_string()) return std::unexpected(answer("malformed request: \"from\" must be a string"));
    request.from = from->get<std::string>();
  }
  return request;
}

std::string encode_reply(const std::expected<Json, Json>& outcome) {
  Json reply = Json::object();
  if (outcome) {
    reply["ok"] = *outcome;
  } else {
    reply["error"] = outcome.error();
  }
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string make_webview_key() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      panic("failed to read the random source for a web-view key");
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string key;
  key.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    key.push_back(digits[byte >> 4]);
    key.push_back(digits[byte & 0x0f]);
  }
  return key;
}

}  // namespace shell::bridge
