// Matching a URL against the opener's scopes.

#include <optional>

#include "platform/glob/glob.h"
#include "platform/opener/opener.h"
#include "platform/url/url.h"

namespace opener {
namespace {

// The compiled "url" glob of one scope entry, or none when the entry is not
// an object holding a text "url" that compiles.
std::optional<glob::Pattern> url_glob(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  const auto found = entry.find("url");
  if (found == entry.end() || !found->is_string()) return std::nullopt;
  auto compiled = glob::compile(found->get_ref<const std::string&>());
  if (!compiled) return std::nullopt;
  return std::move(*compiled);
}

}  // namespace

std::expected<std::string, std::string> check_open_url(std::string_view url_text, Scopes scopes) {
  auto refused = [&] { return std::unexpected("Not allowed to open url " + std::string(url_text)); };
  const auto parsed = url::parse(url_text);
  if (!parsed) return refused();
  const std::string_view serialised = url::href(*parsed);

  bool allowed = false;
  for (const acl::ScopeLists* lists : scopes) {
    if (lists == nullptr) continue;
    for (const Json& entry : lists->deny) {
      const auto pattern = url_glob(entry);
      if (!pattern || glob::matches(*pattern, serialised)) return refused();
    }
    for (const Json& entry : lists->allow) {
      if (allowed) break;
      const auto pattern = url_glob(entry);
      allowed = pattern && glob::matches(*pattern, serialised);
    }
  }
  if (!allowed) return refused();
  return std::string(serialised);
}

}  // namespace opener
