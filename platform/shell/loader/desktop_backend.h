#pragma once
// The program's backend: the single-instance claim over GIO, and the desktop
// port loaded from the library next to the executable only once this launch
// is the first instance, so that a second launch never maps the toolkit.

#include <memory>

#include "platform/shell/port/backend.h"

namespace shell {

std::shared_ptr<const Backend> desktop_backend();

}  // namespace shell
