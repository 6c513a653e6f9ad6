/*
 * Turns a link text into what the main window shows. handle_deep_link trims the text, drops http
 * and https links the navigation policy refuses, and brings the main window forward. It then asks
 * resolve_deep_link for a target, which tries the query rule, the host rule and the path rule in
 * that order. The first id found becomes the conversation page URL; failing that, a web link is
 * loaded as it is, through a location-replacing script run in the window.
 */
#include "src/lib/deep_link.h"

#include <optional>
#include <vector>

#include "platform/text/text.h"
#include "platform/url/url.h"
#include "src/lib/main_window.h"
#include "src/lib/navigation_policy.h"
#include "src/lib/service_urls.h"

namespace sorbenta {

namespace {

// Blank means empty after trimming white space; a blank candidate gives none, so the calling rule
// moves on to its next candidate.
std::optional<ConversationId> non_blank(std::string_view candidate) {
  const std::string_view trimmed = text::trim_white_space(candidate);
  if (trimmed.empty()) return std::nullopt;
  return ConversationId{std::string(trimmed)};
}

// The first "cid" or "conversation_id" pair whose value is not blank.
std::optional<ConversationId> query_rule(const url::Url& link) {
  // A missing query reads as empty and yields no pairs; e.g. "cid=&conversation_id=7" skips the
  // blank cid and gives "7".
  const auto pairs = url::parse_form_urlencoded(url::query(link).value_or(""));
  for (const auto& [name, value] : pairs) {
    // Names match exactly, so "CID" is not a key.
    if (name != "cid" && name != "conversation_id") continue;
    if (auto id = non_blank(value)) return id;
  }
  return std::nullopt;
}

// sorbenta://inbox/<id> and sorbenta://conversation/<id>.
std::optional<ConversationId> host_rule(const url::Url& link) {
  if (!text::equals_ignoring_ascii_case(url::scheme(link), "sorbenta")) return std::nullopt;
  const auto host = url::host(link);
  if (!host) return std::nullopt;
  if (!text::equals_ignoring_ascii_case(*host, "inbox") && !text::equals_ignoring_ascii_case(*host, "conversation"))
    return std::nullopt;
  const auto segments = url::path_segments(link);
  if (!segments || segments->empty()) return std::nullopt;
  return non_blank(segments->front());
}

// .../inbox/<id>, .../conversation/<id>, .../conversations/<id> anywhere in
// the path, empty segments skipped.
std::optional<ConversationId> path_rule(const url::Url& link) {
  // E.g. the path "/a//inbox//7" keeps a, inbox and 7, and yields "7".
  std::vector<std::string_view> segments;
  if (auto all = url::path_segments(link))
    for (const std::string_view segment : *all)
      if (!segment.empty()) segments.push_back(segment);
  // Testing i + 1 < size keeps a segment after the keyword and cannot underflow on an empty list.
  for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
    const std::string word = text::to_lower(segments[i]);
    if (word != "inbox" && word != "conversation" && word != "conversations") continue;
    if (auto id = non_blank(segments[i + 1])) return id;
  }
  return std::nullopt;
}

}  // namespace

bool has_web_link_prefix(std::string_view text) { return text.starts_with("http://") || text.starts_with("https://"); }

DeepLinkTarget resolve_deep_link(std::string_view trimmed_link) {
  if (auto link = url::parse(trimmed_link)) {
    std::optional<ConversationId> id = query_rule(*link);
    if (!id) id = host_rule(*link);
    if (!id) id = path_rule(*link);
    if (id) return deep_link_target::Conversation{std::move(*id)};
  }
  if (has_web_link_prefix(trimmed_link)) return deep_link_target::Link{std::string(trimmed_link)};
  return deep_link_target::Nothing{};
}

std::string conversation_page_url(const ConversationId& id) {
  // E.g. the id "3%C2%A0" is appended as "3%25C2%25A0", since % is not an unreserved byte.
  std::string page(conversation_page_url_prefix);
  page += text::percent_encode_unreserved(id.value);
  return page;
}

void handle_deep_link(const shell::AppHandle& app, std::string_view link) {
  const std::string_view trimmed = text::trim_white_space(link);
  if (trimmed.empty()) return;
  // Web links the policy refuses are dropped before the window is touched.
  if (has_web_link_prefix(trimmed)) {
    const auto parsed = url::parse(trimmed);
    // An unparseable or refused web link returns before the window is shown; other texts pass this
    // gate unchecked.
    if (!parsed || !is_navigation_allowed(*parsed)) return;
  }
  // The window is shown even when the link later resolves to nothing.
  show_main_window(app);
  const auto window = shell::find_window(app, main_window_label);
  if (!window) return;
  const DeepLinkTarget target = resolve_deep_link(trimmed);
  if (const auto* conversation = std::get_if<deep_link_target::Conversation>(&target))
    navigate_to_url(*window, conversation_page_url(conversation->id));
  else if (const auto* web_link = std::get_if<deep_link_target::Link>(&target))
    navigate_to_url(*window, web_link->text);
}

void navigate_to_url(const shell::WindowHandle& window, std::string_view url) {
  std::string script = "window.location.replace(";
  // The URL goes in as a JSON string literal, so its quotes and backslashes cannot end the
  // script's argument.
  script += text::json_string_literal(url);
  script += ");";
  (void)shell::eval(window, script);
}

}  // namespace sorbenta
