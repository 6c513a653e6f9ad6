#pragma once
// Shared helpers of the application's tests: URLs with the service's hosts
// filled in, and a headless application set up as the program sets it up.

#include <string>

#include "context/app_context.h"
#include "platform/shell/facilities.h"
#include "platform/shell/headless/driver.h"
#include "src/lib/deep_link_sources.h"
#include "src/lib/service_hosts.h"
#include "src/lib/setup.h"

namespace test_support {

// Replaces "{web}", "{bare}" and "{api}" with the service's hosts.
inline std::string fill(std::string text) {
  const std::pair<std::string_view, std::string_view> names[] = {
      {"{web}", service_hosts.web_host}, {"{bare}", service_hosts.bare_domain}, {"{api}", service_hosts.api_host}};
  for (const auto& [name, host] : names)
    for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), host);
  return text;
}

// The facilities in the program's order and its setup hook.
inline shell::AppBuilder program_builder() {
  shell::AppBuilder builder = shell::app_builder_default();
  shell::append_facility(builder, shell::single_instance_facility(on_second_instance));
  shell::append_facility(builder, shell::deep_link_facility());
  shell::append_facility(builder, shell::notification_facility());
  shell::append_facility(builder, shell::opener_facility(true));
  shell::set_setup_hook(builder, setup_app);
  return builder;
}

// Builds the program on the headless backend with these process arguments.
inline shell::headless::BuiltApp start(std::vector<std::string> arguments = {"/usr/bin/sorbenta"},
                                       shell::headless::Failures failures = {}) {
  shell::headless::set_process_arguments(arguments);
  return shell::headless::build_app(program_builder(), build_app_context(), std::move(failures));
}

inline std::string navigation_script(std::string_view target) {
  return "window.location.replace(\"" + std::string(target) + "\");";
}

}  // namespace test_support
