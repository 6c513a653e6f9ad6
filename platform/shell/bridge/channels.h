#pragma once
// Channels: ordered messages from a command to a page-side Channel object,
// by web view. Each message carries its index; a large one is kept here
// until the page fetches it with the exempt channel-data command, which
// answers only the web view that it was addressed to, once.

#include <cstdint>
#include <deque>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shell/bridge/request.h"

namespace shell::bridge {

// Limits of the data kept for fetching, per web view: past them the oldest
// entries are dropped (a page that never fetches cannot grow memory).
inline constexpr std::size_t max_pending_channel_entries = 1024;
inline constexpr std::size_t max_pending_channel_bytes = 64u * 1024 * 1024;

struct PendingChannelData {
  std::uint64_t id = 0;
  std::string json;  // the message as JSON text
};

struct WebviewChannels {
  std::map<std::uint32_t, std::uint64_t> next_index;  // by channel (callback) id
  std::deque<PendingChannelData> pending;             // oldest first
  std::size_t pending_bytes = 0;
};

struct ChannelStore {
  std::map<std::string, WebviewChannels, std::less<>> webviews;
  std::uint64_t next_data_id = 1;
};

// The channel id of a "__CHANNEL__:<id>" argument text, or none.
std::optional<std::uint32_t> parse_channel_argument(const Json& argument);

// The script that delivers `message` on channel `channel_id` of a web view:
// inline when small, else as a fetch of data kept for that web view.
std::string channel_message_script(ChannelStore& store, std::string_view webview_label, std::uint32_t channel_id,
                                   const Json& message);

// The plug-in of the exempt fetch command: the data kept under `args.id` for
// this web view, removed once answered.
std::expected<Json, std::string> fetch_channel_data(ChannelStore& store, std::string_view webview_label,
                                                    const Json& args);

// A web view's document changed or the web view went: its channels and kept
// data go.
void forget_webview_channels(ChannelStore& store, std::string_view webview_label);

}  // namespace shell::bridge
