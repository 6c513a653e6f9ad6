/*
 * Turns a request path into an asset-map key, picks a content type from the key's extension, and
 * merges the map's CSP hashes into a configured policy. serve_asset ties these together: it
 * derives the key with asset_key, tries the fallback keys in order through the map's ops, and for
 * an HTML hit adds the hashes recorded for that exact key.
 */
#include "platform/shell/core/asset_server.h"

#include <array>
#include <utility>

#include "platform/text/text.h"
#include "platform/url/percent_encoding.h"

namespace shell::core {
namespace {

std::string_view trim_spaces(std::string_view text) {
  constexpr std::string_view spaces = " \t\n\f\r";
  const std::size_t first = text.find_first_not_of(spaces);
  // Text made only of spaces trims to empty.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

std::optional<std::vector<std::uint8_t>> get(const AssetMapHandle& assets, std::string_view key) {
  // A map without an object or ops behaves as one holding nothing, so every request is not found.
  if (!assets.object || !assets.ops) return std::nullopt;
  return assets.ops->get(assets.object.get(), key);
}

}  // namespace

std::optional<std::string> asset_key(std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  const std::string decoded = url::percent_decode(request_path);
  std::string_view path = decoded;
  if (path.starts_with('/')) path.remove_prefix(1);
  if (path.empty()) path = "index.html";

  std::string key;
  while (true) {
    const std::size_t slash = path.find('/');
    const std::string_view component = path.substr(0, slash);
    // Trace: "/a/./b//c/" loses its trailing slash, decodes, loses its leading slash to
    // "a/./b//c", and builds "/a/b/c"; "/" becomes "index.html" and so "/index.html".
    if (component == "..") return std::nullopt;
    if (!component.empty() && component != ".") {
      key += '/';
      key += component;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  // Reached when every component was empty or ".", as for "/./", whose key is then "/".
  if (key.empty()) key.push_back('/');
  return key;
}

std::string_view content_type_for(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> types{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".wasm", "application/wasm"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain"},
  }};
  const std::size_t slash = key.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  // Only the last component's last dot counts, compared without ASCII case: "/app.min.JS" gives
  // text/javascript, and "/v1.2/readme" has no dot in "readme", so it falls through to
  // octet-stream.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    for (const auto& [extension, type] : types) {
      if (text::equals_ignoring_ascii_case(name.substr(dot), extension)) return type;
    }
  }
  return "application/octet-stream";
}

std::string add_csp_hashes(std::string_view policy, const std::vector<CspHash>& hashes) {
  struct Directive {
    std::string_view name;
    std::string text;
  };
  std::vector<Directive> directives;
  for (;;) {
    const std::size_t semicolon = policy.find(';');
    const std::string_view text = trim_spaces(policy.substr(0, semicolon));
    // A directive's name is its text up to the first space, so "script-src 'self'" is named
    // "script-src"; empty pieces such as those from ";;" are dropped.
    if (!text.empty()) directives.push_back({text.substr(0, text.find_first_of(" \t\n\f\r")), std::string(text)});
    if (semicolon == std::string_view::npos) break;
    policy.remove_prefix(semicolon + 1);
  }

  for (const CspHash& hash : hashes) {
    const std::string_view name = hash.kind == CspHash::Kind::script ? "script-src" : "style-src";
    Directive* target = nullptr;
    for (Directive& directive : directives) {
      // Only the first directive of that name, in any ASCII case, receives the hash.
      if (text::equals_ignoring_ascii_case(directive.name, name)) {
        target = &directive;
        break;
      }
    }
    if (!target) {
      // The new directive starts as its bare name, so a policy "default-src x" with one script
      // hash becomes "default-src x; script-src " followed by the hash.
      directives.push_back({name, std::string(name)});
      target = &directives.back();
    }
    target->text += ' ';
    target->text += hash.text;
  }

  std::string out;
  for (const Directive& directive : directives) {
    // Directives are rejoined with "; " around trimmed text, so " a x ;b " comes out as "a x; b".
    if (!out.empty()) out += "; ";
    out += directive.text;
  }
  return out;
}

std::optional<AssetResponse> serve_asset(const AssetMapHandle& assets, const std::optional<std::string>& policy,
                                         std::string_view request_path) {
  const std::optional<std::string> key = asset_key(request_path);
  if (!key) return std::nullopt;

  // For "/docs" the tries are "/docs", "/docs.html", "/docs/index.html", then "/index.html"; the
  // first key the map holds wins.
  const std::string candidates[] = {*key, *key + ".html", *key + "/index.html", "/index.html"};
  for (const std::string& candidate : candidates) {
    std::optional<std::vector<std::uint8_t>> body = get(assets, candidate);
    if (!body) continue;
    // The content type follows the candidate served, not the requested key, so "/docs" served as
    // "/docs.html" is text/html.
    AssetResponse response{candidate, std::move(*body), content_type_for(candidate), std::nullopt};
    if (policy && candidate.ends_with(".html")) {
      // ops is non-null here, because get only returns a body when both object and ops exist.
      response.content_security_policy =
          add_csp_hashes(*policy, assets.ops->csp_hashes(assets.object.get(), candidate));
    }
    return response;
  }
  return std::nullopt;
}

}  // namespace shell::core
