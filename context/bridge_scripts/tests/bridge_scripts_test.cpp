// The five page-side bridge scripts as the context carries them, and the
// agreement of their command names with the permission table, the wire and
// the command contract (COMMANDS.md).

#include "context/bridge_scripts/bridge_scripts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "context/app_context.h"
#include "context/permissions/table_data.h"
#include "platform/shell/bridge/protocol.h"
#include "platform/text/utf8.h"

namespace {

// Each plug-in script, with its comment lines taken out, opens with this test
// of the bridge object, before it touches anything.
constexpr std::string_view plugin_script_opening =
    "(() => {\n"
    "  \"use strict\";\n"
    "  const bridge = window.__SHELL__;\n"
    "  if (typeof bridge !== \"object\" || bridge === null) return;\n";

std::string without_comment_lines(std::string_view script) {
  std::istringstream lines{std::string(script)};
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    const auto first = line.find_first_not_of(' ');
    if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;
    kept += line + "\n";
  }
  return kept;
}

std::set<std::string> command_literals(std::string_view script) {
  static const std::regex literal(R"re("(plugin:[^"|]+\|[^"]+)")re");
  std::set<std::string> found;
  const std::string text(script);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) {
    found.insert((*it)[1].str());
  }
  return found;
}

// Commands the scripts offer although no granted group holds them: the shell
// refuses them today, and the scripts still publish the plug-ins' whole API.
const std::set<std::string> offered_but_not_granted = {
    "plugin:deep-link|is_registered", "plugin:deep-link|register", "plugin:deep-link|unregister",
    "plugin:opener|open_path",
};

std::set<std::string> granted_keys() {
  std::set<std::string> keys;
  for (const auto& plugin : context::granted_plugins) {
    for (std::string_view command : plugin.commands) {
      keys.insert("plugin:" + std::string(plugin.plugin) + "|" + std::string(command));
    }
  }
  return keys;
}

TEST(BridgeScripts, FiveWellFormedTextsInTheirOrder) {
  const shell::BridgeScriptList scripts = context::bridge_scripts();
  ASSERT_EQ(scripts.size(), 5u);
  // The core script defines the bridge object; each after it adds one member.
  const std::string_view defines[] = {
      "\"__SHELL__\"",
      "Object.defineProperty(bridge, \"autostart\",",
      "Object.defineProperty(bridge, \"deepLink\",",
      "Object.defineProperty(bridge, \"notification\",",
      "Object.defineProperty(bridge, \"opener\",",
  };
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string_view script = scripts[i];
    ASSERT_FALSE(script.empty());
    EXPECT_EQ(script.back(), '\n');
    EXPECT_TRUE(text::is_valid_utf8(script));
    EXPECT_EQ(script.find('\0'), std::string_view::npos);
    EXPECT_NE(script.find(defines[i]), std::string_view::npos) << defines[i];
    EXPECT_EQ(script.data(), context::bridge_script_texts[i].data()) << "referenced, not copied";
  }
  EXPECT_NE(scripts[0].find("\"__SHELL_IPC__\""), std::string_view::npos);
  for (std::size_t i = 1; i < scripts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(without_comment_lines(scripts[i]).starts_with(plugin_script_opening));
    EXPECT_EQ(scripts[i].find("__shellIpcKey"), std::string_view::npos) << "only the core script holds the key";
  }
}

TEST(BridgeScripts, TheContextCarriesThemReferenced) {
  const shell::AppContext context = build_app_context();
  ASSERT_TRUE(context.bridge_scripts);
  ASSERT_EQ(context.bridge_scripts->size(), context::bridge_script_count);
  for (std::size_t i = 0; i < context::bridge_script_count; ++i) {
    EXPECT_EQ((*context.bridge_scripts)[i].data(), context::bridge_script_texts[i].data());
    EXPECT_EQ((*context.bridge_scripts)[i].size(), context::bridge_script_texts[i].size());
  }
}

// A misspelt command in a script would be refused by the permission check
// at run time; here it fails at once.
TEST(BridgeScripts, CallEveryGrantedCommandAndNoUnknownOne) {
  std::set<std::string> called;
  for (std::string_view script : context::bridge_scripts()) called.merge(command_literals(script));

  std::set<std::string> expected = granted_keys();
  ASSERT_EQ(expected.size(), 110u);
  expected.insert(offered_but_not_granted.begin(), offered_but_not_granted.end());
  expected.insert(std::string(shell::bridge::channel_fetch_command));
  EXPECT_EQ(called, expected);
}

TEST(BridgeScripts, FollowTheWire) {
  const std::string_view core = context::bridge_script_texts[0];
  const std::string handler = "messageHandlers?." + std::string(shell::bridge::message_handler_name) + ";";
  EXPECT_NE(core.find(handler), std::string_view::npos) << handler;
  const std::string prefix = "\"" + std::string(shell::bridge::channel_prefix) + "\"";
  EXPECT_NE(core.find(prefix), std::string_view::npos) << prefix;
}

TEST(BridgeScripts, TheContractDocumentsEveryCommand) {
  std::ifstream file(SORBENTA_SOURCE_DIR "/context/bridge_scripts/COMMANDS.md");
  ASSERT_TRUE(file) << "COMMANDS.md is missing";
  const std::string contract{std::istreambuf_iterator<char>(file), {}};
  std::set<std::string> commands = granted_keys();
  commands.insert(offered_but_not_granted.begin(), offered_but_not_granted.end());
  commands.insert(std::string(shell::bridge::channel_fetch_command));
  for (const std::string& key : commands) {
    const std::string entry = "\n- `" + key + "` — ";
    EXPECT_NE(contract.find(entry), std::string::npos) << key;
  }
}

}  // namespace
