// Desktop notifications. The page asks for them through the page bridge,
// whose commands come later; until then the facility only holds its name.

#include "platform/shell/facilities/facilities.h"

namespace shell {

Facility notification_facility() {
  return Facility{.name = "notification", .initialize = [](AppHandle) -> Result<> { return {}; }, .page_scripts = {}};
}

}  // namespace shell
