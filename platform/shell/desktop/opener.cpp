// The URL opener: opens links with the desktop's default handler. With link
// interception on, a page script cancels clicks that would open a new window
// (target "_blank", or Ctrl or Shift held) on http, https, mailto and tel
// links and hands the URL to the default handler instead.

#include <gio/gio.h>

#include <algorithm>
#include <array>

#include "platform/shell/desktop/app_state.h"
#include "platform/shell/facilities.h"

namespace shell {
namespace {

constexpr std::string_view opener_handler = "opener";

constexpr std::array<std::string_view, 4> openable_schemes{"http", "https", "mailto", "tel"};

// Runs after the page's own click handlers (bubbling, on the window), so a
// click the page has cancelled is left alone.
constexpr std::string_view intercept_script = R"js((function () {
  var schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var target = event.target;
    if (!(target instanceof Element)) return;
    var link = target.closest('a[href], area[href]');
    if (!link || typeof link.href !== 'string') return;
    if (!(link.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    var url;
    try { url = new URL(link.href, document.baseURI); } catch (error) { return; }
    if (schemes.indexOf(url.protocol) < 0) return;
    event.preventDefault();
    window.webkit.messageHandlers.opener.postMessage(url.href);
  });
})();)js";

// The page's text is checked again here: only the four schemes are opened.
void open_with_default_handler(std::string text) {
  auto parsed = url::parse(text);
  if (!parsed) return;
  if (std::ranges::find(openable_schemes, url::scheme(*parsed)) == openable_schemes.end()) return;
  const std::string uri(url::href(*parsed));
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

Facility opener_facility(bool intercept_links) {
  auto initialize = [intercept_links](AppHandle app) -> Result<> {
    if (intercept_links) {
      app.state->message_handlers.push_back(
          desktop::ScriptMessageHandler{.name = std::string(opener_handler), .receive = open_with_default_handler});
    }
    return {};
  };
  Facility facility{.name = "opener", .initialize = std::move(initialize), .page_scripts = {}};
  if (intercept_links) facility.page_scripts.emplace_back(intercept_script);
  return facility;
}

}  // namespace shell
