#pragma once
// The context record that the application hands to the shell at start: its
// configuration, package details, default window icon, permission authority,
// embedded assets and page-side bridge scripts. Built once by the
// application and moved, never copied, into the shell.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/semver/semver.h"
#include "platform/url/url.h"

namespace acl {
struct Authority;  // platform/acl/authority.h
}

namespace shell {

// Hash of texts keyed from the operating system's random source, so that the
// iteration order of the maps that use it is not fixed.
struct RandomSeededHash {
  std::uint64_t k0;
  std::uint64_t k1;
  RandomSeededHash();  // draws both keys from the OS random source
  std::size_t operator()(std::string_view text) const;
  std::size_t operator()(const std::string& text) const { return (*this)(std::string_view(text)); }
};
template <class V>
using SeededMap = std::unordered_map<std::string, V, RandomSeededHash>;

// An RGBA image (rows top to bottom, 4 bytes a pixel, alpha not premultiplied)
// whose pixels are borrowed static data or an owned buffer.
struct Image {
  std::variant<std::span<const std::uint8_t>, std::vector<std::uint8_t>> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
inline std::span<const std::uint8_t> rgba(const Image& image) {
  return std::visit([](const auto& pixels) { return std::span<const std::uint8_t>(pixels); }, image.pixels);
}

// Plug-in settings: plug-in name to its JSON value. nlohmann::json objects
// keep their keys in byte order.
using PluginConfigMap = SeededMap<nlohmann::json>;

struct WindowDescription {};  // the shell's declarative windows; this application declares none
struct TraySettings {};

struct AppSettings {
  std::vector<WindowDescription> windows;
  std::optional<TraySettings> tray;
  std::optional<std::string> content_security_policy;
  // Three one-byte switches recorded as built (0, 1, 0); nothing reads them.
  std::array<std::uint8_t, 3> switches{0, 1, 0};
};

struct PlatformBundleSettings {};  // per-platform package settings, shell defaults

struct BundleSettings {
  std::vector<std::string> icons;            // relative icon paths of the package
  SeededMap<std::string> file_associations;  // empty
  SeededMap<std::string> resources;          // empty
  PlatformBundleSettings linux_settings;
  PlatformBundleSettings windows_settings;
  PlatformBundleSettings macos_settings;
};

struct BuildSettings {
  std::optional<url::Url> dev_url;
  std::optional<std::filesystem::path> frontend_dist;
};

struct ConfigRecord {
  AppSettings app;
  BundleSettings bundle;
  std::string identifier;
  BuildSettings build;
  std::optional<std::string> first_optional_text;   // absent
  std::optional<std::string> product_name;
  std::optional<std::string> second_optional_text;  // absent
  std::optional<std::string> version;
  PluginConfigMap plugins;
};

struct PackageDetails {
  std::string name;
  semver::Version version;
  std::string_view author;
  std::string_view description;
  std::string_view package_name;
};

// Content-security hashes of embedded pages.
struct CspHash {
  enum class Kind : std::uint8_t { script = 0, style = 1 };
  Kind kind;
  std::string_view text;  // 'sha256-...'
};

// One embedded file: its path key and its stored (compressed) bytes.
struct AssetEntry {
  std::string_view key;
  std::span<const std::uint8_t> compressed;
};

// The operation table of an embedded asset object.
struct AssetOps {
  void (*setup)(const void* object);
  std::optional<std::vector<std::uint8_t>> (*get)(const void* object, std::string_view key);
  std::vector<AssetEntry> (*iter)(const void* object);
  std::vector<CspHash> (*csp_hashes)(const void* object, std::string_view page);
};

// An owned heap copy of an asset object together with its operation table.
struct AssetMapHandle {
  std::shared_ptr<const void> object;
  const AssetOps* ops = nullptr;
};

using BridgeScriptList = std::vector<std::string_view>;

struct AppContext {
  ConfigRecord config;                                  // 1
  PackageDetails package;                               // 2
  std::optional<std::vector<std::uint8_t>> extra_bytes; // 3, absent
  std::optional<Image> default_window_icon;             // 4
  std::optional<Image> tray_image;                      // 5, absent
  std::shared_ptr<const acl::Authority> permissions;    // 6
  AssetMapHandle assets;                                // 7
  std::optional<BridgeScriptList> bridge_scripts;       // 8

  AppContext() = default;
  AppContext(AppContext&&) = default;
  AppContext& operator=(AppContext&&) = default;
  AppContext(const AppContext&) = delete;  // moved whole, never copied
  AppContext& operator=(const AppContext&) = delete;
};

}  // namespace shell
