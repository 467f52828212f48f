#include "config/builtin_config.hpp"

#include <glib.h>

#include <stdexcept>

#include "config/build_values.hpp"
#include "config/identity.hpp"
#include "base/gobject_ptr.hpp"

namespace kiv::config {
namespace {

// The development address, parsed so that a damaged text stops the build of
// the context; its text form keeps the trailing "/".
std::string parse_development_url(const std::string& text) {
  GErrorOut error;
  const GUriPtr uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, error.out()));
  if (!uri) throw std::runtime_error("invalid development address \"" + text + "\": " + error.message());
  return take_string(g_uri_to_string(uri.get()));
}

// Test builds take the feed's address from KIV_TEST_UPDATE_ENDPOINT when it
// is set, so that a test can serve a feed of its own on loopback; other
// builds always use the configured address.
std::string update_endpoint() {
  if constexpr (build_values::kTestBuild) {
    if (const char* endpoint = g_getenv("KIV_TEST_UPDATE_ENDPOINT"); endpoint && *endpoint) return endpoint;
  }
  return build_values::kUpdateEndpoint;
}

}  // namespace

WindowSpec main_window_spec() {
  WindowSpec w;
  w.label = "main";
  w.url = WindowUrl{WindowUrl::Kind::App, "index.html"};
  w.title = std::string(kProductText) + " " + kVersionText;
  w.width = 1280;
  w.height = 800;
  w.minWidth = 800;
  w.minHeight = 500;
  return w;
}

BuiltinConfig make_builtin_config(const BuiltinTexts& texts) {
  BuiltinConfig c;
  c.productName = kProductName;
  c.versionText = texts.versionText;
  c.identifier = kIdentifier;

  c.application.windows.push_back(main_window_spec());

  c.build.developmentUrl = parse_development_url(texts.developmentUrl);
  c.build.frontendLocation = "../build";

  c.packaging.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                       "icons/icon.png",  "icons/icon.icns",   "icons/icon.ico"};

  nlohmann::json updater = nlohmann::json::object();
  updater["endpoints"] = nlohmann::json::array({update_endpoint()});
  updater["pubkey"] = build_values::kUpdatePubkey;
  c.plugins.emplace("updater", std::move(updater));
  return c;
}

}  // namespace kiv::config
