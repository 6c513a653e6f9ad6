/*
 * Checks the channel helpers. A channel argument is a "__CHANNEL__:" text followed by a number.
 * Messages on a channel are numbered from zero for each channel id. A value bigger than
 * channel_inline_bytes is held back under a fetch id, which only the web view it was sent to can
 * read, and only once. Held values are capped at max_pending_channel_entries for each web view and
 * dropped when that web view is forgotten.
 */
#include "platform/shell/bridge/channels.h"

#include <gtest/gtest.h>

#include "platform/shell/bridge/protocol.h"

namespace shell::bridge {
namespace {

// The value inside "window.__SHELL_IPC__.callback(<id>, <value>);".
Json delivered(const std::string& script, std::uint32_t id) {
  const std::string head = "window.__SHELL_IPC__.callback(" + std::to_string(id) + ", ";
  EXPECT_TRUE(script.starts_with(head)) << script.substr(0, 60);
  EXPECT_TRUE(script.ends_with(");"));
  // The trailing 2 removes the closing ");" so that only the JSON value between the head and it is
  // parsed.
  return Json::parse(script.substr(head.size(), script.size() - head.size() - 2));
}

TEST(BridgeChannels, ArgumentsNameAChannel) {
  EXPECT_EQ(parse_channel_argument(Json("__CHANNEL__:42")), 42u);
  // An empty number, trailing text, a sign, a number too large, the number without the prefix, and
  // any non-string value are all refused.
  for (const Json& bad : {Json("__CHANNEL__:"), Json("__CHANNEL__:4x"), Json("__CHANNEL__:-1"),
                          Json("__CHANNEL__:99999999999"), Json("42"), Json(42), Json(nullptr)}) {
    EXPECT_FALSE(parse_channel_argument(bad).has_value()) << bad.dump();
  }
}

TEST(BridgeChannels, MessagesAreNumberedPerChannelAndLargeOnesFetchedOnce) {
  ChannelStore store;
  EXPECT_EQ(delivered(channel_message_script(store, "main", 7, Json("a")), 7),
            (Json{{"index", 0}, {"message", "a"}}));
  EXPECT_EQ(delivered(channel_message_script(store, "main", 7, Json("b")), 7)["index"], 1);
  EXPECT_EQ(delivered(channel_message_script(store, "main", 8, Json("c")), 8)["index"], 0);

  // One byte over the inline limit, so the note carries a "fetch" id in place of the message; its
  // index is 2 because channel 7 already sent "a" and "b".
  const Json big(std::string(channel_inline_bytes + 1, 'x'));
  const Json note = delivered(channel_message_script(store, "main", 7, big), 7);
  EXPECT_EQ(note["index"], 2);
  ASSERT_TRUE(note.contains("fetch"));
  const Json id{{"id", note["fetch"]}};
  EXPECT_FALSE(fetch_channel_data(store, "other", id).has_value());  // only the web view it was sent to
  EXPECT_EQ(fetch_channel_data(store, "main", id), big);
  EXPECT_FALSE(fetch_channel_data(store, "main", id).has_value());   // once
  // The id must be given as a number; the text "1" matches nothing.
  EXPECT_FALSE(fetch_channel_data(store, "main", Json{{"id", "1"}}).has_value());
  EXPECT_FALSE(fetch_channel_data(store, "main", Json(nullptr)).has_value());
}

TEST(BridgeChannels, KeptDataIsBoundedAndForgotten) {
  ChannelStore store;
  const Json big(std::string(channel_inline_bytes + 1, 'x'));
  Json first;
  // Ten sends past the cap, so the count checked below shows the oldest entries being dropped
  // rather than the store growing.
  for (std::size_t i = 0; i < max_pending_channel_entries + 10; ++i) {
    Json note = delivered(channel_message_script(store, "main", 1, big), 1);
    if (i == 0) first = note["fetch"];
  }
  EXPECT_EQ(store.webviews.at("main").pending.size(), max_pending_channel_entries);
  EXPECT_FALSE(fetch_channel_data(store, "main", Json{{"id", first}}).has_value());  // the oldest went
  forget_webview_channels(store, "main");
  EXPECT_FALSE(store.webviews.contains("main"));
}

}  // namespace
}  // namespace shell::bridge
