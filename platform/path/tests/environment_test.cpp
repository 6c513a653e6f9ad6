// The record of the real process, in a private folder tree.

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/path/base_directory.h"

namespace {

namespace fs = std::filesystem;

// Sets a variable for one scope, then restores its old value, or unsets it when it had none.
// Objects declared in order are undone in reverse order.
struct ScopedVariable {
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProcessEnvironment, ReadsTheVariablesAndCreatesNothing) {
  // mkdtemp replaces the XXXXXX with a unique name and creates the folder.
  char tree_template[] = "/tmp/sorbenta-path-XXXXXX";
  ASSERT_NE(mkdtemp(tree_template), nullptr);
  const fs::path tree = tree_template;
  fs::create_directories(tree / "home/.config");
  {
    std::ofstream(tree / "home/.config/user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n";
  }
  const ScopedVariable home("HOME", (tree / "home").string());
  // A relative XDG_CONFIG_HOME is recorded as given, and only set aside during resolution. So the
  // music folder below comes from home/.config.
  const ScopedVariable config("XDG_CONFIG_HOME", "relative");
  // The run folder is never created, and the count below checks that resolving does not create it.
  const ScopedVariable runtime("XDG_RUNTIME_DIR", (tree / "run").string());

  const path::Environment environment = path::environment_from_process("org.morvane.sorbenta");
  EXPECT_EQ(environment.home, (tree / "home").string());
  EXPECT_EQ(environment.xdg_config_home, "relative");
  EXPECT_EQ(environment.identifier, "org.morvane.sorbenta");
  EXPECT_EQ(environment.executable_path, fs::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(environment.resource_directory, fs::read_symlink("/proc/self/exe").parent_path().string());
  EXPECT_EQ(environment.working_directory(), fs::current_path().string());

  EXPECT_EQ(path::resolve_directory(environment, path::BaseDirectory::Audio, ""),
            (tree / "home/Tunes").string());
  // Every number is resolved with a relative part, to show that resolution creates nothing. The
  // results are ignored because some folders may legitimately fail.
  for (int number = path::first_base_directory; number <= path::last_base_directory; ++number) {
    (void)path::resolve_directory(environment, *path::base_directory_from_number(number), "a/b");
  }
  std::size_t entries = 0;
  for (const auto& entry : fs::recursive_directory_iterator(tree)) {
    (void)entry;
    ++entries;
  }
  // The iterator does not list the tree folder itself, so three entries mean nothing was added.
  EXPECT_EQ(entries, 3U) << "home, home/.config and user-dirs.dirs only";

  // A file too large to be user-dirs.dirs is not read.
  {
    // 1 MiB is far over the 64 KiB that read_small_text_file accepts.
    std::ofstream(tree / "big") << std::string(1 << 20, '#');
  }
  EXPECT_EQ(environment.read_text_file((tree / "big").string()), std::nullopt);
  EXPECT_EQ(environment.read_text_file((tree / "absent").string()), std::nullopt);
  fs::remove_all(tree);
}

TEST(ProcessEnvironment, WithoutHomeUsesThePasswordEntry) {
  const char* old = getenv("HOME");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  unsetenv("HOME");
  const path::Environment environment = path::environment_from_process("id");
  // HOME is put back before any assertion runs, so a failing check cannot leave it unset for later
  // tests.
  if (saved) setenv("HOME", saved->c_str(), 1);
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(environment.home, entry->pw_dir);
}

}  // namespace
