/*
 * Pins the values built into the program: the main window, the page's content policy, the
 * development address and the updater settings. The expected values are written out here, so a
 * change to a built-in value, such as the version in the window title, has to be made here as
 * well. Addresses that do not parse must raise std::runtime_error, both when the policy is formed
 * and when the whole configuration is made.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "config/build_values.hpp"
#include "config/builtin_config.hpp"

namespace kiv::config {
namespace {

TEST(MainWindow, DiffersFromAnUnsetWindowInExactlyTheFiveSizeAndTitleValues) {
  const WindowSpec unset{};
  WindowSpec main = main_window_spec();
  EXPECT_EQ(main.title, "KIV Strovo 0.4.6");
  EXPECT_EQ(main.width, 1280);
  EXPECT_EQ(main.height, 800);
  EXPECT_EQ(main.minWidth, 800);
  EXPECT_EQ(main.minHeight, 500);
  // These guard the reset below: a value equal to its default would make the window differ in
  // fewer than five places. The two minimum sizes need no such line, as the next test shows them
  // unset by default.
  EXPECT_NE(main.title, unset.title);
  EXPECT_NE(main.width, unset.width);
  EXPECT_NE(main.height, unset.height);

  // With those five put back, nothing else may differ.
  main.title = unset.title;
  main.width = unset.width;
  main.height = unset.height;
  main.minWidth = unset.minWidth;
  main.minHeight = unset.minHeight;
  // Compares the whole struct, so a sixth value that drifts from its default fails here without
  // being named.
  EXPECT_EQ(main, unset);
}

TEST(MainWindow, UnsetWindowTakesTheDocumentedDefaults) {
  const WindowSpec w{};
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, (WindowUrl{WindowUrl::Kind::App, "index.html"}));
  EXPECT_EQ(w.width, 800);
  EXPECT_EQ(w.height, 600);
  // One expression covers all six values, so a failure tells that one of them is set but not
  // which.
  EXPECT_FALSE(w.minWidth || w.minHeight || w.maxWidth || w.maxHeight || w.x || w.y);
  EXPECT_TRUE(w.create && w.dragDropEnabled && w.resizable && w.maximizable && w.minimizable &&
              w.closable && w.focus && w.focusable && w.visible && w.decorations && w.shadow &&
              w.allowLinkPreview);
  EXPECT_FALSE(w.center || w.fullscreen || w.transparent || w.maximized || w.alwaysOnTop ||
               w.alwaysOnBottom || w.zoomHotkeysEnabled || w.incognito || w.javascriptDisabled);
  // Unset is a state of its own here, distinct from an explicit false.
  EXPECT_FALSE(w.devtools.has_value());
}

TEST(BuiltinConfig, HoldsOneWindowAndThePagesContentPolicy) {
  const BuiltinConfig c = make_builtin_config();
  EXPECT_EQ(c.productName, "KIVStrovo");
  EXPECT_EQ(c.versionText, "0.4.6");
  EXPECT_EQ(c.identifier, "app.kivstrovo.desktop");
  // Must stop the test on failure, because the next line indexes the first window.
  ASSERT_EQ(c.application.windows.size(), 1u);
  EXPECT_EQ(c.application.windows[0], main_window_spec());
  EXPECT_FALSE(c.application.trayIcon.has_value());
  // The expected policy is formed from the same service address as the build uses, so this checks
  // the wiring; the directives themselves are checked in the policy test below.
  EXPECT_EQ(c.application.security.contentPolicy,
            std::optional(page_content_policy(build_values::kSigningServiceUrl)));
  EXPECT_FALSE(c.application.security.developmentContentPolicy.has_value());
  EXPECT_EQ(c.packaging.icons.size(), 6u);
}

using Directives = std::map<std::string, std::vector<std::string>>;

// The page loads only the program's own files and sends only to the signing
// service's origin, whatever path the address names.
TEST(PageContentPolicy, AdmitsTheOwnSchemeAndSendsOnlyToTheSigningService) {
  // With default-src at 'none', a kind of load that has no directive of its own is refused.
  // form-action and base-uri do not fall back to default-src, so they have to be named.
  // style-src-attr admits inline style attributes only; style elements stay under style-src.
  const Directives expected{
      {"default-src", {"'none'"}},
      {"script-src", {"'self'"}},
      {"worker-src", {"'self'"}},
      {"style-src", {"'self'"}},
      {"style-src-attr", {"'unsafe-inline'"}},
      {"img-src", {"'self'", "data:"}},
      {"font-src", {"'self'"}},
      {"connect-src", {"https://signing.kivstrovo.example"}},
      {"frame-src", {"'none'"}},
      {"object-src", {"'none'"}},
      {"form-action", {"'none'"}},
      {"base-uri", {"'none'"}},
  };
  // Directives sit in a map, so their order does not matter, but the sources within one directive
  // are compared in order.
  EXPECT_EQ(std::get<Directives>(page_content_policy("https://signing.kivstrovo.example")), expected);
  for (const auto& [address, origin] : std::vector<std::pair<std::string, std::string>>{
           {"http://127.0.0.1:47615", "http://127.0.0.1:47615"},
           {"http://127.0.0.1:47615/", "http://127.0.0.1:47615"},
           {"https://signing.example:8443/base", "https://signing.example:8443"},
       }) {
    EXPECT_EQ(std::get<Directives>(page_content_policy(address)).at("connect-src"), std::vector{origin})
        << address;
  }
  // An empty text, one without a scheme and an unclosed IPv6 bracket all throw, so no policy comes
  // back with a broken connect-src.
  for (const char* damaged : {"", "not a url", "http://[::1"}) {
    EXPECT_THROW(page_content_policy(damaged), std::runtime_error) << damaged;
  }
}

TEST(BuiltinConfig, DevelopmentAddressIsParsedAndKeepsItsSlash) {
  const BuiltinConfig c = make_builtin_config();
  ASSERT_TRUE(c.build.developmentUrl);
  EXPECT_EQ(*c.build.developmentUrl, "http://localhost:1420/");
  // Only this one text is replaced; the others keep their defaults. The same address ends the
  // process with code 101 when the context is built on its own thread.
  EXPECT_THROW(make_builtin_config(BuiltinTexts{.developmentUrl = "http://[::1"}),
               std::runtime_error);
}

TEST(BuiltinConfig, UpdaterSettingsNameAnHttpsFeedAndAMinisignKey) {
  const BuiltinConfig c = make_builtin_config();
  ASSERT_EQ(c.plugins.size(), 1u);
  const auto& updater = c.plugins.at("updater");
  ASSERT_TRUE(updater.is_object());
  std::vector<std::string> keys;
  for (const auto& [key, value] : updater.items()) keys.push_back(key);
  // nlohmann::json walks an object in key order, so the list is alphabetical however the settings
  // were added. An extra setting fails the test.
  EXPECT_EQ(keys, (std::vector<std::string>{"endpoints", "pubkey"}));

  ASSERT_TRUE(updater["endpoints"].is_array());
  ASSERT_EQ(updater["endpoints"].size(), 1u);
  const std::string endpoint = updater["endpoints"][0].get<std::string>();
  GUri* uri = g_uri_parse(endpoint.c_str(), G_URI_FLAGS_NONE, nullptr);
  ASSERT_NE(uri, nullptr) << endpoint;
  EXPECT_STREQ(g_uri_get_scheme(uri), "https");
  EXPECT_STREQ(g_uri_get_path(uri), "/public/releases/latest.json");
  g_uri_unref(uri);

  // The key is the whole key file in Base64: a comment line, then the key
  // line, itself Base64 of "Ed", an 8-byte id and the 32-byte key.
  const std::string pubkey = updater["pubkey"].get<std::string>();
  gsize fileLength = 0;
  guchar* file = g_base64_decode(pubkey.c_str(), &fileLength);
  // The explicit length keeps any zero bytes, and the copy is made before the buffer is freed.
  const std::string text(reinterpret_cast<char*>(file), fileLength);
  g_free(file);
  const size_t newline = text.find('\n');
  ASSERT_NE(newline, std::string::npos);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(text.rfind("untrusted comment:", 0), 0u);
  std::string keyLine = text.substr(newline + 1);
  while (!keyLine.empty() && (keyLine.back() == '\n' || keyLine.back() == '\r')) keyLine.pop_back();
  gsize keyLength = 0;
  guchar* key = g_base64_decode(keyLine.c_str(), &keyLength);
  // 2 bytes for "Ed", 8 for the id and 32 for the key make 42.
  EXPECT_EQ(keyLength, 42u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key), 2), "Ed");
  g_free(key);
}

}  // namespace
}  // namespace kiv::config
