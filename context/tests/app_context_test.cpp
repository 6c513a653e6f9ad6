// The context record holds exactly the fixed values of the build.

#include "context/app_context.h"

#include <gtest/gtest.h>

#include "platform/shell/runtime/runtime.h"

namespace {

// Every configuration and package field must equal a fixed value of the build; optional fields the
// build leaves unset must stay empty.
TEST(AppContext, ConfigurationAndPackageDetails) {
  const shell::AppContext context = build_app_context();
  const shell::ConfigRecord& config = context.config;
  EXPECT_EQ(config.identifier, "org.morvane.sorbenta");
  EXPECT_EQ(config.product_name, "Sorbenta");
  EXPECT_EQ(config.version, "0.1.0");
  EXPECT_FALSE(config.first_optional_text);
  EXPECT_FALSE(config.second_optional_text);
  EXPECT_TRUE(config.app.windows.empty());
  EXPECT_FALSE(config.app.tray);
  EXPECT_FALSE(config.app.content_security_policy);
  EXPECT_EQ(config.app.switches, (std::array<std::uint8_t, 3>{0, 1, 0}));
  ASSERT_TRUE(config.build.dev_url);
  EXPECT_EQ(url::href(*config.build.dev_url), "http://localhost:1420/");
  EXPECT_EQ(url::port(*config.build.dev_url), 1420);
  EXPECT_EQ(config.build.frontend_dist, std::filesystem::path("../dist"));
  EXPECT_EQ(config.bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                           "icons/128x128@2x.png", "icons/icon.icns",
                                                           "icons/icon.ico"}));
  EXPECT_TRUE(config.bundle.file_associations.empty());
  EXPECT_TRUE(config.bundle.resources.empty());

  const shell::PackageDetails& package = context.package;
  EXPECT_EQ(package.name, *config.product_name);
  // Equal text at different addresses: the package record holds its own copy of the product name,
  // not a view into the configuration.
  EXPECT_NE(static_cast<const void*>(package.name.data()), static_cast<const void*>(config.product_name->data()));
  EXPECT_EQ(semver::to_string(package.version), *config.version);
  EXPECT_EQ(package.version, (semver::Version{0, 1, 0, {}, {}}));
  EXPECT_EQ(package.author, "Morvane");
  EXPECT_EQ(package.description, "Sorbenta Desktop App");
  EXPECT_EQ(package.package_name, "brindlework");

  // Neither the extra bytes nor the tray image is set.
  EXPECT_FALSE(context.extra_bytes);
  EXPECT_FALSE(context.tray_image);
}

// The Debian package and the AppStream metainfo repeat the identity that the
// build gives them; they must say what the application says of itself.
TEST(AppContext, PackageMetadataOfTheBuildMatchesTheContext) {
  const shell::AppContext context = build_app_context();
  // Ties the context to the build's version and author macros, so changing one without the other
  // fails here.
  EXPECT_EQ(*context.config.version, SORBENTA_PROJECT_VERSION);
  EXPECT_EQ(context.package.author, SORBENTA_PACKAGE_AUTHOR);
}

TEST(AppContext, PluginSettingsHoldOnlyTheDeepLinkScheme) {
  const shell::AppContext context = build_app_context();
  const auto& plugins = context.config.plugins;
  ASSERT_EQ(plugins.size(), 1u);
  EXPECT_EQ(plugins.begin()->first, "deep-link");
  // dump writes compact JSON, so the expected text has no spaces; the opener has no settings entry
  // at all.
  EXPECT_EQ(plugins.at("deep-link").dump(), R"({"desktop":{"schemes":["sorbenta"]}})");
  EXPECT_EQ(plugins.count("opener"), 0u);
}

TEST(AppContext, BuildsOnTheContextThread) {
  auto thread = shell::spawn_thread<shell::AppContext>(
      "context", 8u << 20, [] { return context_thread_body(context::embedded_asset_map()); });
  ASSERT_TRUE(thread);
  // Spawning and joining can each fail, so both results are asserted before the context is read.
  auto context = shell::join_thread(std::move(*thread));
  ASSERT_TRUE(context);
  EXPECT_EQ(context->config.identifier, "org.morvane.sorbenta");
}

}  // namespace
