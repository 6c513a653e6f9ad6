#pragma once
// Shared helpers of the application's tests: URLs with the service's hosts
// filled in, and an application on the recording test port set up as the program sets it up.

#include <string>

#include "context/app_context.h"
#include "context/service_hosts.h"
#include "platform/shell/facilities/facilities.h"
#include "platform/shell/test_port/driver.h"
#include "src/lib/deep_link_sources.h"
#include "src/lib/setup.h"

namespace sorbenta {

namespace test_support {

// Replaces "{web}", "{bare}" and "{api}" with the service's hosts.
inline std::string fill(std::string text) {
  const std::pair<std::string_view, std::string_view> names[] = {
      {"{web}", service_hosts.web_host}, {"{bare}", service_hosts.bare_domain}, {"{api}", service_hosts.api_host}};
  for (const auto& [name, host] : names)
    for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), host);
  return text;
}

// The facilities in the program's order and its setup hook, on a recording
// backend, with these process arguments.
inline shell::AppBuilder program_builder(std::vector<std::string> arguments) {
  shell::AppBuilder builder = shell::app_builder_default();
  builder.arguments = std::move(arguments);
  builder.backend = shell::test_port::backend();
  shell::append_facility(builder, shell::single_instance_facility(on_second_instance));
  shell::append_facility(builder, shell::deep_link_facility());
  shell::append_facility(builder, shell::notification_facility());
  shell::append_facility(builder, shell::opener_facility(true));
  shell::set_setup_hook(builder, setup_app);
  return builder;
}

// Builds the program on the recording test port with these process arguments.
inline shell::test_port::BuiltApp start(std::vector<std::string> arguments = {"/usr/bin/sorbenta"},
                                       shell::test_port::Failures failures = {}) {
  shell::AppBuilder builder = program_builder(std::move(arguments));
  builder.backend = shell::test_port::backend(std::move(failures));
  return shell::test_port::build_app(std::move(builder), build_app_context());
}

inline std::string navigation_script(std::string_view target) {
  return "window.location.replace(\"" + std::string(target) + "\");";
}

}  // namespace test_support

}  // namespace sorbenta
