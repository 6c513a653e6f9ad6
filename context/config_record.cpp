/*
 * Assembles the application's configuration record from the identity literals: product name,
 * version, identifier, the development URL and frontend directory, the bundle icon paths and the
 * deep-link plug-in's settings. build_config_record calls build_plugin_config_map last. It panics
 * through panic_on_failure if the development URL does not parse.
 */
#include "context/config_record.h"

#include <source_location>

#include "context/identity.h"
#include "context/must.h"

shell::PluginConfigMap build_plugin_config_map() {
  // Inside out: the scheme in an array, under "schemes", under "desktop".
  nlohmann::json schemes = nlohmann::json::array();
  // With the scheme "x", the map ends up holding "deep-link" mapped to {"desktop": {"schemes":
  // ["x"]}}.
  schemes.push_back(std::string(deep_link_scheme));
  nlohmann::json desktop = nlohmann::json::object();
  desktop["schemes"] = std::move(schemes);
  nlohmann::json settings = nlohmann::json::object();
  settings["desktop"] = std::move(desktop);
  shell::PluginConfigMap plugins;
  plugins.insert_or_assign("deep-link", std::move(settings));
  return plugins;
}

shell::ConfigRecord build_config_record() {
  std::string product_name(product_name_text);
  std::string version(version_text);
  std::string identifier(identifier_text);

  shell::AppSettings app;  // no windows, no tray, no content-security policy
  app.switches = {0, 1, 0};

  shell::BuildSettings build;
  auto development_url = url::parse(development_url_text);
  // panic_on_failure never returns, so the dereference below only runs on a parsed URL.
  if (!development_url)
    panic_on_failure("parse the development URL", url::describe(development_url.error()), std::source_location::current());
  build.dev_url = std::move(*development_url);
  build.frontend_dist = std::filesystem::path(frontend_directory_text);

  shell::BundleSettings bundle;
  bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"};

  shell::ConfigRecord config;
  config.app = std::move(app);
  config.bundle = std::move(bundle);
  config.identifier = std::move(identifier);
  config.build = std::move(build);
  // Both optional texts are set empty explicitly.
  config.first_optional_text = std::nullopt;
  config.product_name = std::move(product_name);
  config.second_optional_text = std::nullopt;
  config.version = std::move(version);
  config.plugins = build_plugin_config_map();
  return config;
}
