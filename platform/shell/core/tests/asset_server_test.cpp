// The asset server's path normalisation, fallbacks, content types and
// content-security policy, over a small map of its own.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/shell/core/asset_server.h"

namespace shell::core {
namespace {

using Files = std::map<std::string, std::string, std::less<>>;

// A fake map's opaque object is a Files, so every op casts it back.
const Files& files_of(const void* object) { return *static_cast<const Files*>(object); }

// A fake map: get looks keys up exactly in the Files, the listing is empty, and the hash list
// names one script hash and one style hash whatever the key.
constexpr AssetOps fake_ops{
    .setup = [](const void*) {},
    .get = [](const void* object, std::string_view key) -> std::optional<std::vector<std::uint8_t>> {
      // Because Files uses std::less<>, find takes the string_view key directly without building a
      // string.
      const auto found = files_of(object).find(key);
      if (found == files_of(object).end()) return std::nullopt;
      return std::vector<std::uint8_t>(found->second.begin(), found->second.end());
    },
    .iter = [](const void*) { return std::vector<AssetEntry>{}; },
    .csp_hashes = [](const void*, std::string_view) {
      return std::vector<CspHash>{{CspHash::Kind::script, "'sha256-js'"}, {CspHash::Kind::style, "'sha256-css'"}};
    },
};

AssetMapHandle fake_map(Files files) { return AssetMapHandle{std::make_shared<const Files>(std::move(files)), &fake_ops}; }

// Every test serves from this site. It has a start page, a directory index under /docs, and a page
// that can be reached without its .html suffix.
const AssetMapHandle site = fake_map({
    {"/index.html", "start"},
    {"/about.html", "about"},
    {"/docs/index.html", "docs"},
    {"/assets/app.js", "script"},
    {"/assets/app.css", "style"},
});

TEST(AssetServer, NormalisesRequestPathsToKeys) {
  // Each pair is a request and the key asset_key must derive from it. Empty and "/" become the
  // start page, a missing leading slash is added, trailing slashes and empty or "." components are
  // dropped, and percent escapes are decoded before the path is split.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index.html", "/index.html"},
      {"", "/index.html"},
      {"/", "/index.html"},
      {"index.html", "/index.html"},
      {"/assets/", "/assets"},
      {"/a//b/./c", "/a/b/c"},
      {"/%61bout", "/about"},
      {"/assets%2Fapp.js", "/assets/app.js"},  // a decoded separator splits components
      {"/bad%zz%4", "/bad%zz%4"},              // invalid escapes stay
      {"/...", "/..."},
      {"/a..b", "/a..b"},
      {"/./", "/"},
  };
  for (const auto& [request, key] : cases) EXPECT_EQ(asset_key(request), key) << request;
}

TEST(AssetServer, RefusesParentComponentsHoweverSpelt) {
  // Each request reaches a ".." component, either written plainly, percent-encoded in either case,
  // or through an encoded separator. Both key derivation and serving must refuse it rather than
  // clamp it at the root.
  for (std::string_view request : {"/..", "..", "/../index.html", "/assets/../index.html", "/a/..", "/%2e%2e/index.html",
                                   "/%2E%2E%2Findex.html", "/..%2findex.html", "/assets%2F..%2F..%2Fsecret"}) {
    EXPECT_EQ(asset_key(request), std::nullopt) << request;
    EXPECT_EQ(serve_asset(site, std::nullopt, request), std::nullopt) << request;
  }
}

TEST(AssetServer, ServesWithFallbacksAndContentTypes) {
  struct Case {
    std::string_view request, key, body, type;
  };
  // Beyond exact keys, a request is tried as key + ".html", then as key + "/index.html", and
  // finally falls back to the start page. So "/about" serves "/about.html", "/docs" serves
  // "/docs/index.html", and "/no/such/page" serves "/index.html".
  const Case cases[] = {
      {"/index.html", "/index.html", "start", "text/html"},
      {"", "/index.html", "start", "text/html"},
      {"/about", "/about.html", "about", "text/html"},
      {"/docs", "/docs/index.html", "docs", "text/html"},
      {"/docs/", "/docs/index.html", "docs", "text/html"},
      {"/no/such/page", "/index.html", "start", "text/html"},
      {"/assets/app.js", "/assets/app.js", "script", "text/javascript"},
      {"/assets/app.css", "/assets/app.css", "style", "text/css"},
      {"/assets%2fapp.js", "/assets/app.js", "script", "text/javascript"},
  };
  for (const Case& c : cases) {
    const std::optional<AssetResponse> response = serve_asset(site, std::nullopt, c.request);
    ASSERT_TRUE(response) << c.request;
    EXPECT_EQ(response->key, c.key) << c.request;
    EXPECT_EQ(std::string(response->body.begin(), response->body.end()), c.body) << c.request;
    EXPECT_EQ(response->content_type, c.type) << c.request;
    // With std::nullopt passed as the policy, no header is produced, even though the map offers
    // hashes.
    EXPECT_EQ(response->content_security_policy, std::nullopt) << "no policy configured";
  }
}

// An unknown path falls back to /index.html only when that key exists, and an empty handle serves
// nothing.
TEST(AssetServer, NotFoundWithoutAStartPage) {
  const AssetMapHandle without_start = fake_map({{"/assets/app.js", "script"}});
  EXPECT_EQ(serve_asset(without_start, std::nullopt, "/missing"), std::nullopt);
  EXPECT_EQ(serve_asset(without_start, std::nullopt, ""), std::nullopt);
  EXPECT_EQ(serve_asset(AssetMapHandle{}, std::nullopt, "/index.html"), std::nullopt);
}

// Hashes are added to an existing script-src directive even when its name is in upper case, and a
// missing style-src is appended. The script asset below is not a page and gets no policy.
TEST(AssetServer, AddsHashesToAConfiguredPolicyOnPagesOnly) {
  const std::optional<std::string> policy = "default-src 'self'; SCRIPT-SRC 'self'";
  const auto page = serve_asset(site, policy, "/about");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->content_security_policy, "default-src 'self'; SCRIPT-SRC 'self' 'sha256-js'; style-src 'sha256-css'");
  const auto script = serve_asset(site, policy, "/assets/app.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->content_security_policy, std::nullopt);
}

// The extension is matched case-insensitively and only in the last path component, so a dot in a
// directory name gives the fallback type.
TEST(AssetServer, ContentTypesByExtension) {
  EXPECT_EQ(content_type_for("/a/INDEX.HTML"), "text/html");
  EXPECT_EQ(content_type_for("/icon.svg"), "image/svg+xml");
  EXPECT_EQ(content_type_for("/README"), "application/octet-stream");
  EXPECT_EQ(content_type_for("/dir.js/file"), "application/octet-stream");
}

}  // namespace
}  // namespace shell::core
