/*
 * Checks what a context built from an asset table holds: a fixed identity, a borrowed icon, assets
 * that answer as the table does, and equal results from two builds. The same build then runs
 * through the thread helper, which must supply the requested stack and thread name and must end
 * the process when a built-in text does not parse.
 */
#include <gtest/gtest.h>

#include "config/app_context.hpp"
#include "config/default_icon.hpp"
#include "lib/context_thread.hpp"

namespace kiv::config {
extern const AssetTable kFixtureAssets;
namespace {

TEST(AppContext, CarriesTheBuiltInIconByReference) {
  const AppContext c = build_app_context(kFixtureAssets);
  ASSERT_TRUE(c.defaultWindowIcon);
  EXPECT_EQ(c.defaultWindowIcon->width, 32u);
  EXPECT_EQ(c.defaultWindowIcon->height, 32u);
  const auto pixels = c.defaultWindowIcon->pixels();
  // 32 x 32 pixels at 4 bytes each make 4096.
  EXPECT_EQ(pixels.size(), 4096u);
  EXPECT_EQ(pixels.data(), kDefaultIconRgba);  // borrowed, not copied
  EXPECT_FALSE(c.applicationIcon.has_value());
  EXPECT_FALSE(c.pluginPageScripts.has_value());
}

TEST(AppContext, IdentityHoldsTheParsedVersion) {
  const AppContext c = build_app_context(kFixtureAssets);
  const PackageIdentity& id = c.packageIdentity;
  EXPECT_EQ(id.name, "KIVStrovo");
  EXPECT_EQ(id.name, *c.configuration.productName);
  // Equal text at a different address: the identity's name does not point into the configuration's
  // string.
  EXPECT_NE(id.name.data(), c.configuration.productName->data());
  EXPECT_EQ(id.version, (SemVer{0, 4, 6, {}, {}}));
  EXPECT_EQ(*c.configuration.versionText, "0.4.6");
  EXPECT_STREQ(id.description, "KIV Strovo");
  EXPECT_STREQ(id.packageName, "kiv-strovo");
}

TEST(AppContext, AssetsAnswerAsTheTableHandedIn) {
  const AppContext c = build_app_context(kFixtureAssets);
  const EmbeddedAssets direct(kFixtureAssets);
  int entries = 0;
  direct.enumerate([&](std::string_view key, std::span<const std::uint8_t>) {
    ++entries;
    EXPECT_EQ(c.assetTable->fetch(key), direct.fetch(key)) << key;
  });
  // Without this a table with no entries would pass, since the comparisons sit inside the
  // callback.
  EXPECT_GT(entries, 0);
  EXPECT_EQ(c.assetTable->hashes_for("/index.html"), direct.hashes_for("/index.html"));
}

TEST(AppContext, TwoBuildsAreEqual) {
  const AppContext a = build_app_context(kFixtureAssets);
  const AppContext b = build_app_context(kFixtureAssets);
  EXPECT_EQ(a.configuration, b.configuration);
  EXPECT_EQ(a.packageIdentity, b.packageIdentity);
  EXPECT_EQ(a.defaultWindowIcon, b.defaultWindowIcon);
  EXPECT_EQ(a.commandAuthority, b.commandAuthority);
}

TEST(ContextThread, BuildsOnAThreadWithTheRequestedStack) {
  std::size_t stack = 0;
  std::string name;
  const AppContext c = lib::build_context_on_thread([&] {
    // Measured inside the callback, because only there is pthread_self() the thread under test.
    // The results leave through the captured references.
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    char buffer[32] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    name = buffer;
    return build_app_context(kFixtureAssets);
  });
  EXPECT_GE(stack, lib::kContextStackBytes);
  EXPECT_EQ(name, "kiv-ctx-build");
  EXPECT_EQ(c.packageIdentity.version, (SemVer{0, 4, 6, {}, {}}));
}

using ContextThreadDeathTest = ::testing::Test;

TEST_F(ContextThreadDeathTest, DamagedBuiltInTextsEndTheProcessWith101) {
  // This style starts the test binary afresh for the child instead of only forking, which matters
  // because the tested statement starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    BuiltinTexts texts;
    const char* report;
  } cases[] = {
      {BuiltinTexts{.versionText = "0.4"}, "invalid package version \"0.4\""},
      {BuiltinTexts{.developmentUrl = "http://[::1"}, "invalid development address"},
  };
  for (const auto& c : cases) {
    // The report becomes part of a regular expression matched against the child's stderr, so
    // special characters in a new report need escaping.
    EXPECT_EXIT(lib::build_context_on_thread([&] { return build_app_context(kFixtureAssets, c.texts); }),
                ::testing::ExitedWithCode(101),
                std::string("fatal error on thread 'kiv-ctx-build':\n.*") + c.report +
                    ".*\n.*the generated application context failed during its creation");
  }
}

}  // namespace
}  // namespace kiv::config
