// Link handling with arbitrary input: link texts, argument lists and event
// payloads. Nothing may crash or hang, and every navigation the main window
// is asked to make must be one the navigation policy allows.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "context/app_context.h"
#include "platform/shell/facilities/facilities.h"
#include "platform/shell/test_port/driver.h"
#include "src/lib/deep_link.h"
#include "src/lib/deep_link_sources.h"
#include "src/lib/navigation_policy.h"
#include "src/lib/setup.h"

namespace sorbenta {
namespace {

// The exact wrapper navigate_to_url writes around a JSON string; a script of any other form
// aborts.
constexpr std::string_view script_start = "window.location.replace(\"";
constexpr std::string_view script_end = "\");";

// Undoes the JSON string escapes that the navigation script uses.
std::string unescape(std::string_view literal) {
  std::string text;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] != '\\') {
      text += literal[i];
      continue;
    }
    const char escape = literal.at(++i);
    switch (escape) {
      case 'b': text += '\b'; break;
      case 't': text += '\t'; break;
      case 'n': text += '\n'; break;
      case 'f': text += '\f'; break;
      case 'r': text += '\r'; break;
      case 'u': text += static_cast<char>(std::stoi(std::string(literal.substr(i + 1, 4)), nullptr, 16)); i += 4; break;
      default: text += escape; break;
    }
  }
  return text;
}

void check_navigations(std::vector<std::string>& scripts) {
  for (const std::string& script : scripts) {
    if (!script.starts_with(script_start) || !script.ends_with(script_end)) std::abort();
    const std::string target =
        unescape(std::string_view(script).substr(script_start.size(), script.size() - script_start.size() - script_end.size()));
    const auto parsed = url::parse(target);
    // Aborting turns a refused target into a crash the fuzzer reports.
    if (!parsed || !is_navigation_allowed(*parsed)) std::abort();
  }
  // Cleared so the next input is checked only against its own navigations.
  scripts.clear();
}

std::vector<std::string> split_arguments(std::string_view data) {
  // Program path first, then one argument per NUL-separated piece: "a\0b" gives a and b, empty
  // data gives one empty argument, and a trailing NUL gives an empty last one.
  std::vector<std::string> arguments{"/usr/bin/sorbenta"};
  std::size_t start = 0;
  while (start <= data.size()) {
    const std::size_t end = std::min(data.find('\0', start), data.size());
    arguments.emplace_back(data.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

struct Program {
  shell::test_port::BuiltApp built;
  shell::WindowHandle window;
};

Program& program() {
  // Built once per process and reused by every input; setup must succeed and the main window must
  // exist.
  static Program started = [] {
    shell::AppBuilder builder = shell::app_builder_default();
    builder.arguments = {"/usr/bin/sorbenta"};
    shell::append_facility(builder, shell::single_instance_facility(on_second_instance));
    shell::append_facility(builder, shell::deep_link_facility());
    shell::set_setup_hook(builder, setup_app);
    Program p{shell::test_port::build_app(std::move(builder), build_app_context()), {}};
    if (!p.built.setup) std::abort();
    p.window = *shell::find_window(p.built.app, "main");
    return p;
  }();
  return started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Program& p = program();
  // The first byte picks the source, and the rest is the link text, argument list or payload.
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      handle_deep_link(p.built.app, input);
      break;
    case 1: {
      const auto arguments = split_arguments(input);
      // Mode 1 follows the launch scan directly, then hands the same list to a second launch.
      for (const std::string& link : collect_deep_link_arguments(arguments)) handle_deep_link(p.built.app, link);
      shell::test_port::second_launch(p.built.app, arguments, "/");
      break;
    }
    default:
      shell::emit(p.built.app, shell::deep_link_event, std::string(input));
      break;
  }
  check_navigations(shell::test_port::window_record(p.window).scripts);
  // The journal is cleared so it does not grow across inputs.
  shell::test_port::clear_journal(p.built.app);
  return 0;
}
}  // namespace sorbenta
