#pragma once
// Deep-link resolution: what a link text makes the main window show.

#include <string>
#include <string_view>
#include <variant>

#include "platform/shell/types/shell_types.h"

namespace sorbenta {

// A conversation's identifier taken from a link: not empty, trimmed.
struct ConversationId {
  std::string value;
};

// What a link resolves to once it has passed the gate for web links.
namespace deep_link_target {
struct Conversation {
  ConversationId id;
};
struct Link {
  std::string text;  // the trimmed link text itself
};
struct Nothing {};
}  // namespace deep_link_target
using DeepLinkTarget = std::variant<deep_link_target::Conversation, deep_link_target::Link, deep_link_target::Nothing>;

// The target of a trimmed link text: the query rule, the host rule, the path
// rule, then the fallback for http and https links.
DeepLinkTarget resolve_deep_link(std::string_view trimmed_link);

// The conversation page URL on the web host for the id, percent-encoded.
std::string conversation_page_url(const ConversationId& id);

// Follows a link in the main window; every failure is silent.
void handle_deep_link(const shell::AppHandle& app, std::string_view link);

// Makes the window's page replace its location with `url`; errors dropped.
void navigate_to_url(const shell::WindowHandle& window, std::string_view url);

// "http://" or "https://", byte for byte, lower case only.
bool has_web_link_prefix(std::string_view text);

}  // namespace sorbenta
