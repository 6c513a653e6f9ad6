// Arbitrary request paths against the asset server: it answers with a key
// of the map or refuses, and never serves a key holding a ".." component.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/shell/core/asset_server.h"

namespace {

// The only keys the fake map holds. Its get returns a key's own text as the body, so a served body
// must equal the response's key.
constexpr std::string_view keys[] = {"/index.html", "/assets/app.js", "/docs/index.html"};

const shell::AssetOps ops{
    .setup = [](const void*) {},
    .get = [](const void*, std::string_view key) -> std::optional<std::vector<std::uint8_t>> {
      for (std::string_view known : keys) {
        if (key == known) return std::vector<std::uint8_t>(known.begin(), known.end());
      }
      return std::nullopt;
    },
    .iter = [](const void*) { return std::vector<shell::AssetEntry>{}; },
    .csp_hashes = [](const void*, std::string_view) { return std::vector<shell::CspHash>{}; },
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built once per process. The int only gives the handle an object, and these ops never read it.
  static const shell::AssetMapHandle map{std::make_shared<int>(0), &ops};
  const std::string_view request(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> key = shell::core::asset_key(request);
  // Any key that is produced must start with '/' and contain no "/../" once wrapped in slashes.
  // The wrapping also catches ".." as the first or last component: "/a/.." becomes "//a/../".
  if (key && (key->front() != '/' || ("/" + *key + "/").find("/../") != std::string::npos)) std::abort();
  const auto response = shell::core::serve_asset(map, std::string("default-src 'self'"), request);
  // A body that differs from the key means the server returned the bytes of some other key than
  // the one it reports.
  if (response && std::string_view(reinterpret_cast<const char*>(response->body.data()), response->body.size()) !=
                      response->key) {
    std::abort();
  }
  return 0;
}
