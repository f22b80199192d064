// The compiled-in configuration keeps the forms that the shell and the page
// rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "main/app_config.h"

namespace vsi {
namespace {

// The identifier must be 29 bytes of lowercase letters, dots and hyphens, with no dot at either
// end, no doubled dot and at least two dots, so it has at least three non-empty labels;
// app_settings() must return the same text.
TEST(AppConfig, IdentifierIsReverseDomainOf29Characters) {
  const std::string identifier(application_identifier);
  EXPECT_EQ(identifier.size(), 29u);
  EXPECT_EQ(identifier.find_first_not_of("abcdefghijklmnopqrstuvwxyz.-"), std::string::npos);
  EXPECT_NE(identifier.front(), '.');
  EXPECT_NE(identifier.back(), '.');
  EXPECT_EQ(identifier.find(".."), std::string::npos);
  EXPECT_GE(std::count(identifier.begin(), identifier.end(), '.'), 2);
  EXPECT_EQ(app_settings().identifier, identifier);
}

TEST(AppConfig, IdentityPolicyAndTheOneWindow) {
  const AppSettings settings = app_settings();
  // The sizes of std::string count bytes, not visible characters.
  EXPECT_EQ(settings.product_name.size(), 34u);
  EXPECT_EQ(settings.content_security_policy.size(), 75u);
  // rfind with start position 0 can only match at the beginning, so this is a prefix test, and the
  // trailing space after 'self' is part of it.
  EXPECT_EQ(settings.content_security_policy.rfind("default-src 'self' ", 0), 0u);
  ASSERT_EQ(settings.windows.size(), 1u);
  const WindowSettings& window = settings.windows[0];
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.url, "index.html");
  EXPECT_EQ(window.title, "مُثبت تعريب فورنلكا ستيكواد");
  EXPECT_EQ(window.width, 800);
  EXPECT_EQ(window.height, 550);
  EXPECT_TRUE(window.centered && window.resizable && window.visible && window.focus && window.transparent);
  EXPECT_FALSE(window.decorations || window.fullscreen || window.maximized || window.always_on_top ||
               window.skip_taskbar);

  const PackageInfo package = package_info();
  // The package name must equal the product name, so the two have to change together.
  EXPECT_EQ(package.name, settings.product_name);
  EXPECT_EQ(package.version.major, 1u);
  EXPECT_EQ(package.version.minor, 0u);
  EXPECT_EQ(package.version.patch, 0u);
  EXPECT_EQ(package.authors, "Orsolt");
}

}  // namespace
}  // namespace vsi
