// The URL opener: its page commands are served by the page bridge
// (commands/opener_commands.cpp). With link interception on, a page script
// cancels clicks that would open a new window (target "_blank", or Ctrl or
// Shift held) on http, https, mailto and tel links and asks for the URL to be
// opened through the bridge's "plugin:opener|open_url", which the permission
// check and the opener's URL scope decide like any page call.

#include "platform/shell/facilities/facilities.h"

namespace shell {
namespace {

constexpr std::string_view opener_name = "opener";

// Runs after the page's own click handlers (bubbling, on the window), so a
// click the page has cancelled is left alone. The bridge object is read when
// the script starts; without it nothing is intercepted.
constexpr std::string_view intercept_script = R"js((function () {
  var shell = window.__SHELL__;
  if (!shell || !shell.core) return;
  var invoke = shell.core.invoke;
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
    invoke('plugin:opener|open_url', {url: url.href}).catch(function () {});
  });
})();
)js";

}  // namespace

Facility opener_facility(bool intercept_links) {
  // Nothing to set up: the commands are the bridge's, the script the page's.
  Facility facility{.name = std::string(opener_name), .initialize = [](AppHandle) -> Result<> { return {}; },
                    .page_scripts = {}};
  if (intercept_links) facility.page_scripts.emplace_back(intercept_script);
  return facility;
}

}  // namespace shell
