// Edits the default-handler list line by line, as GKeyFile reads it: a line
// whose first non-blank character is '#' is a comment, one that starts with
// '[' opens a group named up to its last ']', and "key = value" is a key of
// the group above it, the last of equal keys counting. Only the lines of the
// program's own keys change; new keys go after the last key of their group,
// new groups at the end.

#include "platform/mimeapps/default_handlers.h"

#include <algorithm>
#include <optional>

namespace mimeapps {
namespace {

constexpr std::string_view default_group = "Default Applications";
constexpr std::string_view added_group = "Added Associations";
constexpr std::string_view removed_group = "Removed Associations";

struct Line {
  std::string text;   // as it was, without its line break
  std::string group;  // the group it belongs to (a header: its own); "" before the first
  bool header = false;
  std::string key;    // a key line's key; empty for any other line
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<Line> parse(std::string_view list) {
  std::vector<Line> lines;
  std::string group;
  while (!list.empty()) {
    const std::size_t end = list.find('\n');
    Line line{.text = std::string(list.substr(0, end)), .group = group, .header = false, .key = {}};
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    const std::string_view content = trim(line.text);
    if (content.starts_with('[') && content.find(']') != std::string_view::npos) {
      group = std::string(content.substr(1, content.rfind(']') - 1));
      line.group = group;
      line.header = true;
    } else if (!content.empty() && !content.starts_with('#')) {
      if (const std::size_t equals = content.find('='); equals != std::string_view::npos)
        line.key = std::string(trim(content.substr(0, equals)));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The desktop ids that a key line lists, separated by ';'.
std::vector<std::string> listed(const Line& line) {
  std::string_view value = line.text;
  value.remove_prefix(value.find('=') + 1);
  std::vector<std::string> ids;
  while (!value.empty()) {
    const std::size_t end = value.find(';');
    if (const auto id = trim(value.substr(0, end)); !id.empty()) ids.emplace_back(id);
    value.remove_prefix(end == std::string_view::npos ? value.size() : end + 1);
  }
  return ids;
}

std::string key_line(std::string_view key, const std::vector<std::string>& ids, bool closing_separator) {
  std::string text = std::string(key) + "=";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += ';';
    text += ids[i];
  }
  if (closing_separator) text += ';';
  return text;
}

std::optional<std::size_t> last_key(const std::vector<Line>& lines, std::string_view group, std::string_view key) {
  for (std::size_t i = lines.size(); i-- > 0;)
    if (lines[i].group == group && !lines[i].header && lines[i].key == key) return i;
  return std::nullopt;
}

void add_key(std::vector<Line>& lines, std::string_view group, std::string_view key, std::string text) {
  std::optional<std::size_t> after;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].group == group && (lines[i].header || !lines[i].key.empty())) after = i;
  Line line{.text = std::move(text), .group = std::string(group), .header = false, .key = std::string(key)};
  if (after) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*after + 1), std::move(line));
    return;
  }
  if (!lines.empty() && !trim(lines.back().text).empty()) lines.push_back(Line{});
  lines.push_back(Line{.text = "[" + std::string(group) + "]", .group = std::string(group), .header = true, .key = {}});
  lines.push_back(std::move(line));
}

bool contains(const std::vector<std::string>& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Makes `desktop_id` the default handler of `type`; whether a line changed.
bool make_default(std::vector<Line>& lines, const std::string& type, std::string_view desktop_id) {
  bool changed = false;
  const auto current = last_key(lines, default_group, type);
  if (!current || listed(lines[*current]).empty() || listed(lines[*current]).front() != desktop_id) {
    std::string text = key_line(type, {std::string(desktop_id)}, false);
    if (current)
      lines[*current].text = std::move(text);
    else
      add_key(lines, default_group, type, std::move(text));
    // A new default is also added to the type's associations.
    const auto added = last_key(lines, added_group, type);
    if (!added) {
      add_key(lines, added_group, type, key_line(type, {std::string(desktop_id)}, true));
    } else if (auto ids = listed(lines[*added]); !contains(ids, desktop_id)) {
      ids.emplace_back(desktop_id);
      lines[*added].text = key_line(type, ids, true);
    }
    changed = true;
  }
  // Every line of the key, not only the one that counts now: with that one
  // changed, an earlier one would count.
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (lines[i].group != removed_group || lines[i].header || lines[i].key != type) continue;
    if (auto ids = listed(lines[i]); contains(ids, desktop_id)) {
      std::erase(ids, desktop_id);
      if (ids.empty())
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      else
        lines[i].text = key_line(type, ids, true);
      changed = true;
    }
  }
  return changed;
}

}  // namespace

std::string with_default_handler(std::string_view list, const std::vector<std::string>& types,
                                 std::string_view desktop_id) {
  std::vector<Line> lines = parse(list);
  bool changed = false;
  for (const auto& type : types) changed = make_default(lines, type, desktop_id) || changed;
  if (!changed) return std::string(list);
  std::string text;
  for (const auto& line : lines) text += line.text + "\n";
  return text;
}

}  // namespace mimeapps
