#include "platform/path/user_dirs.h"

#include "platform/path/posix_path.h"

namespace path {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void skip_blanks(std::string_view& s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
}

bool consume(std::string_view& s, std::string_view prefix) {
  if (!s.starts_with(prefix)) return false;
  s.remove_prefix(prefix.size());
  return true;
}

// The value that `line` gives to XDG_<name>_DIR, as written between the
// quotes with its escapes undone, or nothing when the line is not such an
// assignment.
std::optional<std::string> assigned_value(std::string_view line, std::string_view name) {
  skip_blanks(line);
  if (!consume(line, "XDG_") || !consume(line, name) || !consume(line, "_DIR")) return {};
  skip_blanks(line);
  if (!consume(line, "=")) return {};
  skip_blanks(line);
  if (!consume(line, "\"")) return {};
  std::string value;
  bool closed = false;
  while (!line.empty()) {
    const char c = line.front();
    line.remove_prefix(1);
    if (c == '"') {
      closed = true;
      break;
    }
    if (c == '\\') {
      if (line.empty()) return {};
      value += line.front();
      line.remove_prefix(1);
      continue;
    }
    value += c;
  }
  if (!closed) return {};
  skip_blanks(line);
  if (!line.empty() && line.front() != '#') return {};
  return value;
}

// The folder a value names, or nothing when it is neither under "$HOME" nor
// absolute, or holds a NUL byte.
std::optional<std::string> folder_of(std::string_view value, std::string_view home) {
  if (value.find('\0') != std::string_view::npos) return {};
  if (consume(value, "$HOME")) {
    if (!value.empty() && value.front() != '/') return {};  // "$HOMEX" is another variable
    return normalize(std::string(home) + std::string(value));
  }
  if (!is_absolute(value)) return {};
  return normalize(value);
}

}  // namespace

std::optional<std::string> find_user_dir(std::string_view contents, std::string_view name,
                                         std::string_view home) {
  std::optional<std::string> found;
  std::size_t position = 0;
  while (position < contents.size()) {
    std::size_t end = contents.find('\n', position);
    if (end == std::string_view::npos) end = contents.size();
    const std::string_view line = contents.substr(position, end - position);
    position = end + 1;
    if (auto value = assigned_value(line, name)) {
      if (auto folder = folder_of(*value, home)) found = std::move(folder);
    }
  }
  return found;
}

}  // namespace path
