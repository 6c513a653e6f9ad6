// The desktop facilities that need no display: the deep-link facility's
// current links and forwarded command lines, and the log-in start entry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/shell/desktop/app_state.h"
#include "platform/shell/facilities.h"
#include "platform/shell/runtime.h"

namespace {

namespace fs = std::filesystem;

// Private XDG folders, set before GLib first reads them.
const fs::path xdg_root = [] {
  // The process id in the folder name keeps concurrent test processes apart, and the last argument
  // 1 to setenv replaces any XDG value inherited from the environment, so every facility below
  // writes only inside this tree.
  fs::path root = fs::temp_directory_path() / ("sorbenta-facilities-" + std::to_string(getpid()));
  fs::create_directories(root);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  return root;
}();
// Its destructor runs at static destruction, after every test; being defined after xdg_root in the
// same file, it is destroyed first, while the path still exists, and the error_code overload keeps
// a removal failure from throwing out of a destructor.
const struct RemoveXdgRoot {
  ~RemoveXdgRoot() {
    std::error_code ignored;
    fs::remove_all(xdg_root, ignored);
  }
} remove_xdg_root;

// Each call builds a separate app configured with one deep-link scheme; the cases below expect
// only that scheme to be taken, and the autostart test expects the identifier as the entry's file
// name.
shell::AppHandle make_app() {
  shell::AppContext context;
  context.config.identifier = "org.morvane.sorbenta";
  context.config.product_name = "Sorbenta";
  context.config.plugins.insert_or_assign("deep-link", nlohmann::json::parse(R"({"desktop":{"schemes":["sorbenta"]}})"));
  auto state = std::make_shared<shell::AppState>();
  state->core = shell::core::make_app_core(std::move(context));
  return shell::AppHandle{state};
}

// Hands the strings over as an argc/argv pair, argv[0] being the program path as the cases give
// it.
void set_arguments(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  shell::set_process_arguments(static_cast<int>(argv.size()), argv.data());
}

// An absent list and an empty one both give an empty vector, so the test checks presence
// separately through has_value.
std::vector<std::string> hrefs(const std::optional<std::vector<url::Url>>& links) {
  std::vector<std::string> texts;
  for (const auto& link : links.value_or(std::vector<url::Url>{})) texts.emplace_back(url::href(link));
  return texts;
}

struct LinkCase {
  std::vector<std::string> arguments;
  std::vector<std::string> links;  // the current links, and the event's one element
};

// A link is expected only when the command line has exactly two entries and the second parses as a
// URL of the configured scheme; the parsed form is what comes back, so a space in a path, for
// example, returns as %20.
const LinkCase link_cases[] = {
    {{"/usr/bin/sorbenta", "sorbenta://inbox/42"}, {"sorbenta://inbox/42"}},
    {{"/usr/bin/sorbenta", "SORBENTA://Inbox/42"}, {"sorbenta://Inbox/42"}},  // the parser lowers the scheme only
    {{"/usr/bin/sorbenta", "sorbenta://inbox/a b"}, {"sorbenta://inbox/a%20b"}},
    {{"/usr/bin/sorbenta"}, {}},
    {{"/usr/bin/sorbenta", "sorbenta://inbox/42", "--flag"}, {}},  // not exactly two entries
    {{"/usr/bin/sorbenta", "https://www.sorbenta.com/inbox/42"}, {}},  // not a configured scheme
    {{"/usr/bin/sorbenta", "sorbentax://inbox/42"}, {}},
    {{"/usr/bin/sorbenta", "not a url"}, {}},
};

TEST(DeepLinkFacility, ALoneLinkOfTheSchemeIsTheCurrentLinkAndTheForwardedEvent) {
  for (const auto& entry : link_cases) {
    SCOPED_TRACE(entry.arguments.back());
    // The process arguments are set before the app and its facility exist, since the current links
    // come from the command line the app was started with.
    set_arguments(entry.arguments);
    auto app = make_app();
    ASSERT_TRUE(shell::add_facility(app, shell::deep_link_facility()));
    ASSERT_TRUE(shell::deep_link_present(app));
    // The outer optional is empty only without the facility, as the last deep-link test shows; the
    // inner one is empty when the command line carried no link.
    auto current = shell::deep_link_current(app);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->has_value(), !entry.links.empty());
    EXPECT_EQ(hrefs(*current), entry.links);

    // The same command line forwarded by a second launch.
    std::vector<std::string> payloads;
    // Attached after start, the listener sees only the forwarded command line; its payload is the
    // JSON array of hrefs, with one element for each case here.
    shell::listen(app, shell::deep_link_event, [&](const shell::Event& event) { payloads.push_back(event.payload); });
    shell::deep_link_handle_arguments(app, entry.arguments);
    if (entry.links.empty()) {
      EXPECT_TRUE(payloads.empty());
    } else {
      EXPECT_EQ(payloads, std::vector<std::string>{nlohmann::json(entry.links).dump()});
      EXPECT_EQ(hrefs(*shell::deep_link_current(app)), entry.links);
    }
  }
}

TEST(DeepLinkFacility, AForwardedLinkReplacesTheCurrentOnes) {
  set_arguments({"/usr/bin/sorbenta", "sorbenta://inbox/1"});
  auto app = make_app();
  ASSERT_TRUE(shell::add_facility(app, shell::deep_link_facility()));
  // The forwarded argv[0] differs from the first launch's, so only the count of entries and the
  // link's scheme decide whether it is taken.
  shell::deep_link_handle_arguments(app, std::vector<std::string>{"/other/path", "sorbenta://conversation/2"});
  EXPECT_EQ(hrefs(*shell::deep_link_current(app)), std::vector<std::string>{"sorbenta://conversation/2"});
  // A command line the facility does not take leaves them as they are.
  shell::deep_link_handle_arguments(app, std::vector<std::string>{"/other/path"});
  EXPECT_EQ(hrefs(*shell::deep_link_current(app)), std::vector<std::string>{"sorbenta://conversation/2"});
}

TEST(DeepLinkFacility, WithoutTheFacilityTheCallsFailOrDoNothing) {
  auto app = make_app();
  EXPECT_FALSE(shell::deep_link_present(app));
  // Without the facility the outer optional is empty, unlike a present facility whose command line
  // had no links.
  EXPECT_FALSE(shell::deep_link_current(app));
  EXPECT_FALSE(shell::deep_link_register_all(app));
  shell::deep_link_handle_arguments(app, std::vector<std::string>{"/p", "sorbenta://inbox/1"});  // no crash
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AutostartFacility, EnableWritesTheEntryDisableRemovesIt) {
  auto app = make_app();
  EXPECT_FALSE(shell::autostart_enable(app));  // not added yet
  EXPECT_FALSE(shell::autostart_is_enabled(app));

  ASSERT_TRUE(shell::add_facility(app, shell::autostart_facility({"--hidden", "a b"})));
  // The entry lies under the XDG_CONFIG_HOME set at start and is named after the app's identifier.
  const fs::path entry = xdg_root / "config" / "autostart" / "org.morvane.sorbenta.desktop";
  EXPECT_EQ(shell::autostart_is_enabled(app), false);
  ASSERT_TRUE(shell::autostart_enable(app));
  EXPECT_EQ(shell::autostart_is_enabled(app), true);
  const std::string text = read_file(entry);
  // The Exec line quotes the running program's path, read from /proc/self/exe, and each extra
  // argument separately, so "a b" stays one argument.
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  EXPECT_NE(text.find("Exec=\"" + program + "\" \"--hidden\" \"a b\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Name=Sorbenta\n"), std::string::npos) << text;
  ASSERT_TRUE(shell::autostart_enable(app));  // again: still one entry, still enabled
  EXPECT_EQ(shell::autostart_is_enabled(app), true);

  ASSERT_TRUE(shell::autostart_disable(app));
  EXPECT_EQ(shell::autostart_is_enabled(app), false);
  EXPECT_FALSE(fs::exists(entry));
  // Disabling with no entry present still succeeds.
  EXPECT_TRUE(shell::autostart_disable(app));  // already off
}

TEST(AutostartFacility, AnUnwritableFolderIsAnError) {
  auto app = make_app();
  ASSERT_TRUE(shell::add_facility(app, shell::autostart_facility({})));
  // A file where the autostart folder should be stops root as well.
  fs::remove_all(xdg_root / "config" / "autostart");
  fs::create_directories(xdg_root / "config");
  std::ofstream(xdg_root / "config" / "autostart") << "not a folder\n";
  EXPECT_FALSE(shell::autostart_enable(app));
  // Removed again so later tests can create the folder.
  fs::remove(xdg_root / "config" / "autostart");
}

}  // namespace
