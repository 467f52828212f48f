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

// The origin of the kind signing service, the one place outside the program
// that the page may send to.
std::string signing_origin(const std::string& text) {
  GErrorOut error;
  const GUriPtr uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, error.out()));
  if (!uri || !g_uri_get_host(uri.get())) {
    throw std::runtime_error("invalid signing service address \"" + text + "\"" +
                             (error ? ": " + error.message() : std::string()));
  }
  std::string origin = std::string(g_uri_get_scheme(uri.get())) + "://" + g_uri_get_host(uri.get());
  if (const int port = g_uri_get_port(uri.get()); port > 0) origin += ":" + std::to_string(port);
  return origin;
}

}  // namespace

ContentPolicy page_content_policy(const std::string& signingServiceUrl) {
  // Scripts, the style sheet, fonts and images come from the program's own
  // scheme, which serves nothing but the built page; the shell adds the
  // scripts' hashes. The webview matches a hash only to a script element
  // that names it as its integrity, never to a module's imports or a worker,
  // so the scheme itself ('self') admits them.
  return std::map<std::string, std::vector<std::string>>{
      {"default-src", {"'none'"}},
      {"script-src", {"'self'"}},
      {"worker-src", {"'self'"}},
      {"style-src", {"'self'"}},
      // The diagram toolkit writes style attributes while the lasso and the
      // space tool are dragged; style sheets still come only from the scheme.
      {"style-src-attr", {"'unsafe-inline'"}},
      {"img-src", {"'self'", "data:"}},
      {"font-src", {"'self'"}},
      {"connect-src", {signing_origin(signingServiceUrl)}},
      {"frame-src", {"'none'"}},
      {"object-src", {"'none'"}},
      {"form-action", {"'none'"}},
      {"base-uri", {"'none'"}},
  };
}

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
  c.application.security.contentPolicy = page_content_policy(build_values::kSigningServiceUrl);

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
