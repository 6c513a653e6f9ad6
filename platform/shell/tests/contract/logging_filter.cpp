/*
 * Logs each offered URL's href before deciding, refuses any reply: URL, and allows the rest when
 * allow is empty or agrees.
 */
#include "platform/shell/tests/contract/contract.h"

namespace contract {

shell::NavigationFilter logging_filter(std::shared_ptr<PageLog> log, std::function<bool(const url::Url&)> allow) {
  return [log, allow = std::move(allow)](const url::Url& target) {
    log->offered.emplace_back(url::href(target));
    if (url::scheme(target) == "reply") return false;
    return !allow || allow(target);
  };
}

}  // namespace contract
