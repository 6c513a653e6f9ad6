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
  auto bare = decode_request(R"({"key":"0123456789abcdef0123456789abcdef","cmd":"greet"})", key);
  ASSERT_TRUE(bare.has_value());
  EXPECT_TRUE(bare->args.is_null());
}

// Behind the right key, every bad request is answered with an error.
TEST(BridgeRequest, KeyedBadRequestsAreAnswered) {
  const std::string head = R"({"key":"0123456789abcdef0123456789abcdef")";
  struct Case {
    std::string body;
    std::string message_part;
  } cases[] = {
      {head + ",not json", "not JSON"},
      {head, "not JSON"},
      {head + "}", "\"cmd\""},
      {head + R"(,"cmd":""})", "\"cmd\""},
      {head + R"(,"cmd":3})", "\"cmd\""},
      {head + R"(,"cmd":"x","url":"https://www.sorbenta.com/"})", "unknown member \"url\""},
      {head + R"(,"cmd":"x","args":)" + std::string(max_json_depth + 5, '[') + std::string(max_json_depth + 5, ']') +
           "}",
       "nested too deeply"},
      {head + std::string(max_request_bytes, ' '), "too large"},
  };
  for (const Case& c : cases) {
    auto request = decode_request(c.body, key);
    ASSERT_FALSE(request.has_value()) << c.body.substr(0, 80);
    EXPECT_FALSE(request.error().drop) << c.body.substr(0, 80);
    EXPECT_NE(request.error().message.find(c.message_part), std::string::npos)
        << c.body.substr(0, 80) << " -> " << request.error().message;
  }
}

// A body that does not begin with the right key is dropped without an answer
// and without being read: what follows the head is never JSON here, so a
// parse would have answered "not JSON", and the oversized ones "too large".
TEST(BridgeRequest, BodiesWithoutTheKeyAreDroppedUnread) {
  const std::string junk = ",\x01 not json [[[[";
  const std::string huge(max_request_bytes + 1, '[');
  const std::string cases[] = {
      "",
      "not json",
      "[1,2]",
      "{",
      R"({"cmd":"x"})",                                                    // no key
      R"({"cmd":"x","key":"0123456789abcdef0123456789abcdef"})",           // the key, but not first
      R"({ "key":"0123456789abcdef0123456789abcdef","cmd":"x"})",          // not at its fixed place
      R"({"key":"0123456789abcdef0123456789abcdee")" + junk,               // a wrong key
      R"({"key":"0123456789ABCDEF0123456789abcdef")" + junk,               // keys are lower case
      R"({"key":"0123456789abcdef0123456789abcdef0")" + junk,              // the key and more
      R"({"key":"0123456789abcdef0123456789abcde")" + junk,                // a prefix of the key
      R"({"key":"0123456789abcdef0123456789abcdef)",                       // cut short
      R"({"key":"short","cmd":"x"})",
      R"({"key":7,"cmd":"x"})",
      huge,
      R"({"key":"ffffffffffffffffffffffffffffffff")" + huge,
      R"({"cmd":"x","args":")" + huge,
  };
  for (const std::string& body : cases) {
    auto request = decode_request(body, key);
    ASSERT_FALSE(request.has_value()) << body.substr(0, 80);
    EXPECT_TRUE(request.error().drop) << body.substr(0, 80) << " -> " << request.error().message;
    EXPECT_EQ(request.error().message, "") << body.substr(0, 80);
  }
  // A later "key" member would stand in the parsed object: still dropped.
  auto doubled = decode_request(R"({"key":"0123456789abcdef0123456789abcdef","key":"other","cmd":"x"})", key);
  ASSERT_FALSE(doubled.has_value());
  EXPECT_TRUE(doubled.error().drop);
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
