/*
 * Keeps, per web view, a next-index counter for each channel and a queue of large messages waiting
 * to be fetched. channel_message_script numbers each message and either inlines it in a callback
 * script or stores its JSON text under a fresh data id and sends only that id. fetch_channel_data
 * hands a stored entry back and removes it. forget_webview_channels drops a web view's whole
 * record, so its indexes start again at 0 and its unfetched data is lost.
 */
#include "platform/shell/bridge/channels.h"

#include <charconv>

#include "platform/shell/bridge/page_script.h"
#include "platform/shell/bridge/protocol.h"

namespace shell::bridge {

// Only a JSON string of the prefix followed by digits that fill the rest and fit 32 bits is taken:
// "__CHANNEL__:42" gives 42, while "__CHANNEL__:", "__CHANNEL__:42x" or "__CHANNEL__:4294967296"
// give none.
std::optional<std::uint32_t> parse_channel_argument(const Json& argument) {
  if (!argument.is_string()) return std::nullopt;
  std::string_view text = argument.get_ref<const std::string&>();
  if (!text.starts_with(channel_prefix)) return std::nullopt;
  text.remove_prefix(channel_prefix.size());
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return id;
}

std::string channel_message_script(ChannelStore& store, std::string_view webview_label, std::uint32_t channel_id,
                                   const Json& message) {
  auto found = store.webviews.find(webview_label);
  // The record is made on a web view's first message, so a label never seen before starts at index
  // 0.
  if (found == store.webviews.end()) found = store.webviews.emplace(std::string(webview_label), WebviewChannels{}).first;
  WebviewChannels& channels = found->second;
  // Post-increment: the first message on a channel gets index 0, the next 1, counted separately
  // per web view and channel.
  const std::uint64_t index = channels.next_index[channel_id]++;

  // The size test uses the dumped text with invalid UTF-8 replaced: 8192 bytes still goes inline,
  // 8193 goes by fetch.
  std::string json = message.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (json.size() <= channel_inline_bytes) {
    return callback_script(channel_id, Json{{"index", index}, {"message", message}});
  }
  // Data ids come from one store-wide counter starting at 1, so they differ across web views.
  const std::uint64_t data_id = store.next_data_id++;
  channels.pending_bytes += json.size();
  channels.pending.push_back(PendingChannelData{.id = data_id, .json = std::move(json)});
  // Oldest entries go first until at most 1024 remain and the bytes fit, but the newest is never
  // dropped for size alone; a dropped entry's later fetch gets "not found".
  while (channels.pending.size() > max_pending_channel_entries ||
         (channels.pending.size() > 1 && channels.pending_bytes > max_pending_channel_bytes)) {
    channels.pending_bytes -= channels.pending.front().json.size();
    channels.pending.pop_front();
  }
  return callback_script(channel_id, Json{{"index", index}, {"fetch", data_id}});
}

std::expected<Json, std::string> fetch_channel_data(ChannelStore& store, std::string_view webview_label,
                                                    const Json& args) {
  // A negative, fractional or missing "id" is refused before any lookup.
  const auto id = args.is_object() ? args.find("id") : args.end();
  if (!args.is_object() || id == args.end() || !id->is_number_unsigned()) {
    return std::unexpected("channel data: \"id\" must be an unsigned integer");
  }
  const auto wanted = id->get<std::uint64_t>();
  const auto found = store.webviews.find(webview_label);
  if (found != store.webviews.end()) {
    auto& pending = found->second.pending;
    // Only the calling web view's queue is searched, so an id made for another web view is not
    // found.
    for (auto entry = pending.begin(); entry != pending.end(); ++entry) {
      if (entry->id != wanted) continue;
      // The entry is removed before the answer, so a second fetch of the same id gets "not found".
      Json data = Json::parse(entry->json, nullptr, false);
      found->second.pending_bytes -= entry->json.size();
      pending.erase(entry);
      return data;
    }
  }
  return std::unexpected("channel data " + std::to_string(wanted) + " not found");
}

void forget_webview_channels(ChannelStore& store, std::string_view webview_label) {
  if (const auto found = store.webviews.find(webview_label); found != store.webviews.end()) {
    store.webviews.erase(found);
  }
}

}  // namespace shell::bridge
