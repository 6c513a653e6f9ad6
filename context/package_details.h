#pragma once
// The package details of the application context.

#include "platform/shell/types/context.h"

// Panics the calling thread when the version does not parse.
shell::PackageDetails build_package_details();
