/*
 * Gathers deep links from three places and passes each to handle_deep_link: argument lists, the
 * JSON payload of the deep-link event, and second launches, which get both.
 * next_deep_link_argument is a cursor over a list, and collect_deep_link_arguments drains it to
 * the end.
 */
#include "src/lib/deep_link_sources.h"

#include <nlohmann/json.hpp>

#include "platform/shell/facilities/facilities.h"
#include "platform/text/text.h"
#include "platform/url/url.h"
#include "src/lib/deep_link.h"
#include "src/lib/main_window.h"
#include "src/lib/navigation_policy.h"

namespace sorbenta {

namespace {

constexpr std::string_view own_prefix = "sorbenta://";

// A JSON array of strings that each parse as a URL; none on any error.
std::optional<std::vector<url::Url>> read_url_list(std::string_view payload) {
  // With exceptions off, malformed JSON or trailing text yields the discarded value, which is not
  // an array.
  const nlohmann::json parsed = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_array()) return std::nullopt;  // also the parser's "discarded" value
  std::vector<url::Url> links;
  links.reserve(parsed.size());
  for (const auto& element : parsed) {
    // One bad element drops the whole list, and no earlier link is followed.
    if (!element.is_string()) return std::nullopt;
    auto link = url::parse(element.get_ref<const std::string&>());
    if (!link) return std::nullopt;
    links.push_back(std::move(*link));
  }
  return links;
}

}  // namespace

std::optional<std::string> next_deep_link_argument(std::span<const std::string> arguments, std::size_t& position) {
  while (position < arguments.size()) {
    // position advances before any check, so skipped arguments are consumed too.
    const std::string_view trimmed = text::trim_white_space(arguments[position++]);
    if (trimmed.empty()) continue;
    // Own-scheme links are neither parsed nor put to the policy here.
    if (trimmed.starts_with(own_prefix)) return std::string(trimmed);
    if (has_web_link_prefix(trimmed)) {
      const auto parsed = url::parse(trimmed);
      if (parsed && is_navigation_allowed(*parsed)) return std::string(trimmed);
    }
  }
  return std::nullopt;
}

std::vector<std::string> collect_deep_link_arguments(std::span<const std::string> arguments) {
  std::vector<std::string> links;
  std::size_t position = 0;
  while (auto link = next_deep_link_argument(arguments, position)) links.push_back(std::move(*link));
  return links;
}

void on_deep_link_event(const shell::AppHandle& app, const shell::Event& event) {
  const auto links = read_url_list(event.payload);
  if (!links) return;
  // The parsed URL's href is passed on, not the payload text.
  for (const auto& link : *links) handle_deep_link(app, url::href(link));
}

void on_second_instance(const shell::AppHandle& app, std::vector<std::string> arguments,
                        std::string /*working_directory*/) {
  // The facility turns a lone own-scheme link into "deep-link://new-url",
  // whose listener follows it before this call returns.
  if (shell::deep_link_present(app)) shell::deep_link_handle_arguments(app, arguments);
  // The window is shown even when there are no links; the scan below can follow a link the event
  // already followed.
  show_main_window(app);
  for (const std::string& link : collect_deep_link_arguments(arguments)) handle_deep_link(app, link);
}

}  // namespace sorbenta
