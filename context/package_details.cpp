/*
 * Fills the package details from the identity literals and fixed author, description and
 * package-name strings. The version text must parse as a semantic version, or the calling thread
 * panics naming the step and this call site.
 */
#include "context/package_details.h"

#include <source_location>

#include "context/identity.h"
#include "context/must.h"

shell::PackageDetails build_package_details() {
  shell::PackageDetails package;
  package.name = std::string(product_name_text);
  const std::string version(version_text);  // a copy of its own, released after parsing
  auto parsed = semver::parse(version);
  if (!parsed) panic_on_failure("parse the package version", parsed.error().message, std::source_location::current());
  package.version = std::move(*parsed);
  package.author = "Morvane";
  package.description = "Sorbenta Desktop App";
  package.package_name = "brindlework";
  return package;
}
