/*
 * Carries out the path commands a page sends as a name plus a JSON object of arguments.
 * run_command checks that the arguments form an object, then hands them to one runner per command.
 * Each runner pulls typed arguments through the helpers, whose errors name the argument and the
 * type wanted, and calls the path functions or resolve_directory. Results built by
 * resolve_directory, resolve and join pass through path_result, which refuses text that is not
 * UTF-8. The single-path commands answer their operation's value directly.
 */
#include "platform/path/commands.h"

#include <algorithm>
#include <vector>

#include "platform/path/posix_path.h"
#include "platform/text/utf8.h"

namespace path {

namespace {

using Result = std::expected<Json, std::string>;

// For example, bad_argument("paths", "a list of strings") gives: argument "paths" must be a list
// of strings.
std::unexpected<std::string> bad_argument(std::string_view name, std::string_view expected) {
  return std::unexpected("argument \"" + std::string(name) + "\" must be " + std::string(expected));
}

const Json* member(const Json& args, const char* name) {
  const auto found = args.find(name);
  return found == args.end() ? nullptr : &*found;
}

std::expected<std::string, std::string> text_argument(const Json& args, const char* name) {
  const Json* value = member(args, name);
  // A null counts as the wrong type here, unlike in optional_text_argument.
  if (value == nullptr || !value->is_string()) return bad_argument(name, "a string");
  return value->get<std::string>();
}

// An argument that may be left out or null; empty then.
std::expected<std::string, std::string> optional_text_argument(const Json& args, const char* name) {
  const Json* value = member(args, name);
  // Left out and null both give empty, which resolve_directory takes as the folder itself.
  if (value == nullptr || value->is_null()) return std::string();
  if (!value->is_string()) return bad_argument(name, "a string or null");
  return value->get<std::string>();
}

std::expected<std::vector<std::string>, std::string> text_list_argument(const Json& args,
                                                                        const char* name) {
  const Json* value = member(args, name);
  if (value == nullptr || !value->is_array()) return bad_argument(name, "a list of strings");
  std::vector<std::string> texts;
  texts.reserve(value->size());
  for (const Json& item : *value) {
    // One item that is not text refuses the whole list, while an empty list passes.
    if (!item.is_string()) return bad_argument(name, "a list of strings");
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

std::expected<BaseDirectory, std::string> directory_argument(const Json& args) {
  const Json* value = member(args, "directory");
  if (value == nullptr || !value->is_number_integer()) {
    return bad_argument("directory", "a base directory number");
  }
  // A number above every base directory may not fit a signed integer.
  const bool too_large = value->is_number_unsigned() && value->get<unsigned long long>() > 1000;
  const auto directory =
      too_large ? std::nullopt : base_directory_from_number(value->get<long long>());
  // dump echoes the number as it was sent, for example "unknown base directory 99".
  if (!directory) return std::unexpected("unknown base directory " + value->dump());
  return *directory;
}

// A path result; one from the environment may hold bytes that JSON cannot carry.
Result path_result(std::string path) {
  // Refused here rather than left for the JSON output to fail on.
  if (!text::is_valid_utf8(path)) return std::unexpected("the path is not valid UTF-8");
  return Json(std::move(path));
}

Result run_resolve_directory(const Environment& environment, const Json& args) {
  const auto directory = directory_argument(args);
  if (!directory) return std::unexpected(directory.error());
  const auto relative = optional_text_argument(args, "path");
  if (!relative) return std::unexpected(relative.error());
  auto folder = resolve_directory(environment, *directory, *relative);
  if (!folder) return std::unexpected(std::move(folder.error()));
  return path_result(std::move(*folder));
}

Result run_resolve(const Environment& environment, const Json& args) {
  const auto paths = text_list_argument(args, "paths");
  if (!paths) return std::unexpected(paths.error());
  // The working directory is only needed when no part is absolute.
  const bool any_absolute =
      std::any_of(paths->begin(), paths->end(), [](const std::string& p) { return is_absolute(p); });
  // Used only when some part is absolute.
  std::string working_directory = "/";
  if (!any_absolute) {
    if (!environment.working_directory) return std::unexpected("the working directory is not available");
    auto current = environment.working_directory();
    if (!current) return std::unexpected(current.error());
    // A relative answer counts as no working directory at all.
    if (!is_absolute(*current)) return std::unexpected("the working directory is not available");
    working_directory = std::move(*current);
  }
  return path_result(resolve(*paths, working_directory));
}

Result run_join(const Json& args) {
  const auto paths = text_list_argument(args, "paths");
  if (!paths) return std::unexpected(paths.error());
  return path_result(join(*paths));
}

// A command of one "path" argument.
template <typename Operation>
Result run_on_path(const Json& args, Operation operation) {
  const auto path = text_argument(args, "path");
  if (!path) return std::unexpected(path.error());
  // The JSON type follows the operation: a boolean for is_absolute, text for the others.
  return Json(operation(*path));
}

Result run_basename(const Json& args) {
  const auto path = text_argument(args, "path");
  if (!path) return std::unexpected(path.error());
  const auto suffix = optional_text_argument(args, "ext");
  if (!suffix) return std::unexpected(suffix.error());
  return Json(basename(*path, *suffix));
}

}  // namespace

std::expected<Json, std::string> run_command(const Environment& environment,
                                             std::string_view command, const Json& args) {
  // Checked before the name, so even an unknown command with non-object arguments gets this
  // message.
  if (!args.is_object()) return std::unexpected("the arguments must be an object");
  if (command == "resolve_directory") return run_resolve_directory(environment, args);
  if (command == "resolve") return run_resolve(environment, args);
  if (command == "join") return run_join(args);
  if (command == "normalize") return run_on_path(args, [](const std::string& p) { return normalize(p); });
  if (command == "dirname") return run_on_path(args, [](const std::string& p) { return dirname(p); });
  if (command == "extname") return run_on_path(args, [](const std::string& p) { return extname(p); });
  if (command == "basename") return run_basename(args);
  if (command == "is_absolute") return run_on_path(args, [](const std::string& p) { return is_absolute(p); });
  return std::unexpected("unknown path command");
}

}  // namespace path
