#pragma once
// An environment record for tests: a user "u" with every variable set to an
// absolute path, and a user-dirs.dirs that the test supplies.

#include <map>
#include <memory>
#include <string>

#include "platform/path/base_directory.h"

namespace path::testing {

struct FakeFiles {
  std::map<std::string, std::string> contents;  // by full path
};

inline Environment fake_environment(std::shared_ptr<FakeFiles> files = std::make_shared<FakeFiles>()) {
  Environment environment;
  environment.home = "/home/u";
  environment.xdg_config_home = "/x/config";
  environment.xdg_data_home = "/x/data";
  environment.xdg_cache_home = "/x/cache";
  environment.xdg_runtime_dir = "/run/user/1000";
  environment.tmpdir = "/x/tmp";
  environment.executable_path = "/opt/sorbenta/bin/sorbenta";
  environment.resource_directory = "/opt/sorbenta/bin";
  environment.identifier = "org.morvane.sorbenta";
  environment.read_text_file = [files](const std::string& file) -> std::optional<std::string> {
    const auto found = files->contents.find(file);
    if (found == files->contents.end()) return {};
    return found->second;
  };
  environment.working_directory = [] { return std::expected<std::string, std::string>("/w"); };
  return environment;
}

}  // namespace path::testing
