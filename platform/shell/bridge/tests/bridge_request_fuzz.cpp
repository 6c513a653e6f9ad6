// Any bytes as a page request, through the whole dispatcher with a small
// table: never a crash, and every answer is one reply object.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/acl/remote_origin.h"
#include "platform/shell/bridge/dispatch.h"
#include "platform/shell/bridge/protocol.h"

namespace {

constexpr std::string_view key = "0123456789abcdef0123456789abcdef";

const acl::Authority& authority() {
  static const acl::Authority built = [] {
    acl::PermissionTable table;
    auto remote = acl::compile_remote_origin("https://www.example.test/*");
    const acl::CommandGrant local{acl::LocalOrigin{}, {*glob::compile("main")}, {}, std::nullopt};
    const acl::CommandGrant web{*remote, {*glob::compile("main")}, {}, std::nullopt};
    table.allowed_commands["plugin:app|version"] = {local, web};
    table.allowed_commands["plugin:event|emit"] = {local, web, local, web};
    return acl::make_authority({}, std::move(table));
  }();
  return built;
}

const shell::bridge::CommandTable& commands() {
  static const shell::bridge::CommandTable table = [] {
    shell::bridge::CommandTable t;
    t["plugin:app|version"] = [](shell::bridge::Invocation call) { call.reply(shell::bridge::Json("0.1.0")); };
    t["plugin:event|emit"] = [](shell::bridge::Invocation call) { call.reply(call.args); };
    return t;
  }();
  return table;
}

}  // namespace

void dispatch_everywhere(std::string_view body);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  // The raw bytes (without the key, or with whatever key they make up); any
  // bytes behind the right key; and, when the bytes are a JSON object, the
  // same object as the core script writes it, key first, so that the fuzzer
  // reaches the check and the handlers.
  const std::string head = std::string(shell::bridge::key_head_open) + std::string(key) + "\"";
  const std::string behind_key = head + std::string(raw);
  std::string keyed;
  if (auto object = shell::bridge::Json::parse(raw, nullptr, false); object.is_object()) {
    object.erase("key");
    if (!object.contains("from")) object["from"] = "https://www.example.test";
    const std::string members = object.dump(-1, ' ', false, shell::bridge::Json::error_handler_t::replace);
    keyed = head + "," + members.substr(1);
  }
  for (const std::string_view body : {raw, std::string_view(behind_key), std::string_view(keyed)}) {
    if (body.empty()) continue;
    dispatch_everywhere(body);
  }
  return 0;
}

void dispatch_everywhere(std::string_view body) {
  for (const std::string_view document : {"https://www.example.test/x", "app://localhost/index.html", "data:,x"}) {
    const shell::bridge::CallSite site{.window_label = "main", .webview_label = "main", .document_url = document,
                                       .webview_key = key};
    shell::bridge::dispatch(authority(), commands(), site, body, [](std::string reply) {
      const auto parsed = shell::bridge::Json::parse(reply, nullptr, false);
      if (!parsed.is_object() || parsed.size() != 1) std::abort();
    });
  }
}
