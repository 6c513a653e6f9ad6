#include "platform/shell/bridge/request.h"

#include <gtest/gtest.h>

#include "platform/shell/bridge/protocol.h"

namespace shell::bridge {
namespace {

constexpr std::string_view key = "0123456789abcdef0123456789abcdef";

TEST(BridgeRequest, DecodesCommandAndArguments) {
  auto request = decode_request(R"({"key":"0123456789abcdef0123456789abcdef","cmd":"plugin:app|version","args":{"a":[1]}})", key);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->command, "plugin:app|version");
  EXPECT_EQ(request->args, Json::parse(R"({"a":[1]})"));
  auto bare = decode_request(R"({"cmd":"greet","key":"0123456789abcdef0123456789abcdef"})", key);
  ASSERT_TRUE(bare.has_value());
  EXPECT_TRUE(bare->args.is_null());
}

TEST(BridgeRequest, RefusalsAndDrops) {
  struct Case {
    std::string body;
    bool drop;
    std::string message_part;
  } cases[] = {
      {"not json", false, "not JSON"},
      {"[1,2]", false, "not a JSON object"},
      {R"({"cmd":"x"})", true, ""},                                        // no key: another frame or world
      {R"({"key":"0123456789abcdef0123456789abcdee","cmd":"x"})", true, ""},  // a wrong key
      {R"({"key":"short","cmd":"x"})", true, ""},
      {R"({"key":7,"cmd":"x"})", true, ""},
      {R"({"key":"0123456789abcdef0123456789abcdef"})", false, "\"cmd\""},
      {R"({"key":"0123456789abcdef0123456789abcdef","cmd":""})", false, "\"cmd\""},
      {R"({"key":"0123456789abcdef0123456789abcdef","cmd":3})", false, "\"cmd\""},
      {R"({"key":"0123456789abcdef0123456789abcdef","cmd":"x","url":"https://www.sorbenta.com/"})", false,
       "unknown member \"url\""},
      {std::string(max_json_depth + 5, '[') + std::string(max_json_depth + 5, ']'), false, "nested too deeply"},
      {std::string(max_request_bytes + 1, ' '), false, "too large"},
  };
  for (const Case& c : cases) {
    auto request = decode_request(c.body, key);
    ASSERT_FALSE(request.has_value()) << c.body.substr(0, 80);
    EXPECT_EQ(request.error().drop, c.drop) << c.body.substr(0, 80);
    EXPECT_NE(request.error().message.find(c.message_part), std::string::npos)
        << c.body.substr(0, 80) << " -> " << request.error().message;
  }
}

TEST(BridgeRequest, DepthScanSkipsStrings) {
  EXPECT_TRUE(json_depth_within(R"({"a":"[[[[[[\"[[[["})", 1));
  EXPECT_FALSE(json_depth_within("[[", 1));
  EXPECT_TRUE(json_depth_within("[][][]", 1));
}

TEST(BridgeRequest, RepliesAreOneMemberObjects) {
  EXPECT_EQ(encode_reply(Json("0.1.0")), R"({"ok":"0.1.0"})");
  EXPECT_EQ(encode_reply(std::unexpected(Json("Command x not allowed by ACL"))),
            R"({"error":"Command x not allowed by ACL"})");
  // Text that is not UTF-8 (a command name as sent, say) still gives JSON.
  const std::string reply = encode_reply(std::unexpected(Json(std::string("bad \xff name"))));
  EXPECT_FALSE(Json::parse(reply, nullptr, false).is_discarded());
}

TEST(BridgeRequest, KeysAreFreshHex) {
  const std::string a = make_webview_key();
  const std::string b = make_webview_key();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace shell::bridge
