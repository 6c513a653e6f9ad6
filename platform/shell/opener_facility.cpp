// The URL opener: opens links with the desktop's default handler. With link
// interception on, a page script cancels clicks that would open a new window
// (target "_blank", or Ctrl or Shift held) on http, https, mailto and tel
// links and posts the URL to the web view's page message handler instead.

#include <algorithm>
#include <array>

#include "platform/shell/bridge/protocol.h"
#include "platform/shell/facilities.h"
#include "platform/shell/state.h"

namespace shell {
namespace {

constexpr std::string_view opener_name = "opener";

constexpr std::array<std::string_view, 4> openable_schemes{"http", "https", "mailto", "tel"};

struct OpenerRecord {
  bool intercept_links = false;
};

// Runs after the page's own click handlers (bubbling, on the window), so a
// click the page has cancelled is left alone. The handler is looked up when
// the script starts, before the page can replace it.
std::string intercept_script() {
  return R"js((function () {
  var handler = window.webkit.messageHandlers[")js" +
         std::string(bridge::message_handler_name) + R"js("];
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
    handler.postMessage(JSON.stringify({open_link: url.href}));
  });
})();)js";
}

}  // namespace

Facility opener_facility(bool intercept_links) {
  auto initialize = [intercept_links](AppHandle app) -> Result<> {
    core::set_facility_state(app.state->core.facilities, opener_name,
                             std::make_shared<OpenerRecord>(OpenerRecord{intercept_links}));
    return {};
  };
  Facility facility{.name = std::string(opener_name), .initialize = std::move(initialize), .page_scripts = {}};
  if (intercept_links) facility.page_scripts.push_back(intercept_script());
  return facility;
}

Result<> opener_open_link(const AppHandle& app, std::string_view link) {
  auto record = facility_record<OpenerRecord>(app, opener_name);
  if (!record || !record->intercept_links) return fail("links are not intercepted");
  // The page's text is checked again here: only the four schemes are opened.
  auto parsed = url::parse(link);
  if (!parsed) return fail("the link is not a URL");
  if (std::ranges::find(openable_schemes, url::scheme(*parsed)) == openable_schemes.end())
    return fail("links of this scheme are not opened");
  auto port = port_of(app);
  if (!port) return std::unexpected(port.error());
  (*port)->open_with_default_handler((*port)->self, url::href(*parsed));
  return {};
}


}  // namespace shell
