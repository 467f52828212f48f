/*
 * Answers the web engine's requests for the program's own pages out of memory.
 * register_asset_scheme ties serve to a heap-allocated SchemeSource, which lives as long as the
 * registration. For each request serve checks the host, looks the path up in the assets, wraps the
 * bytes in a stream and adds the policy header before finishing. A request that cannot be served
 * is finished with a 404, so none is left waiting.
 */
#include "platform/asset_scheme.hpp"

#include <string>

#include "base/gobject_ptr.hpp"
#include "config/content_policy.hpp"
#include "platform_core/content_types.hpp"

namespace kiv::platform {
namespace {

// Finishes a request with a status and no body. The stream does not copy its buffer, hence the
// static storage of kBody.
void finish_with_status(WebKitURISchemeRequest* request, int status, const char* reason) {
  static constexpr char kBody[] = "";
  auto stream = GObjectPtr<GInputStream>::adopt(
      g_memory_input_stream_new_from_data(kBody, 0, nullptr));
  auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), 0));
  webkit_uri_scheme_response_set_status(response.get(), status, reason);
  webkit_uri_scheme_response_set_content_type(response.get(), "text/plain");
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Handed to serve as its user data. It holds the assets by reference but owns its policy.
struct SchemeSource {
  const config::AssetProvider& assets;
  std::optional<config::ContentPolicy> policy;
};

// The policy as a response header: a document, and a worker's script, run
// under the policy of their own response.
void set_policy_header(WebKitURISchemeResponse* response, const SchemeSource& source,
                       const std::string& key) {
  // Without a policy the response carries no such header at all. With one, the text is made per
  // file, since the hashes depend on the key.
  if (!source.policy) return;
  const std::string text = config::content_policy_text(*source.policy, source.assets.hashes_for(key));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", text.c_str());
  // The response takes the headers over.
  webkit_uri_scheme_response_set_http_headers(response, headers);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& source = *static_cast<const SchemeSource*>(data);
  const auto& assets = source.assets;
  const GUriPtr uri(g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr));
  const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
  const bool ours = host && std::string_view(host) == kAppHost;
  // The path as sent, still percent-encoded: lookups are exact and built
  // file names need no escaping.
  const std::string key = uri ? config::asset_key_for(g_uri_get_path(uri.get())) : std::string();
  // A URI that does not parse ends here too, because its host is null.
  if (!ours) {
    finish_with_status(request, 404, "Not Found");
    return;
  }
  auto bytes = assets.fetch(key);
  if (!bytes) {
    finish_with_status(request, 404, "Not Found");
    return;
  }
  // The bytes are not copied again: GBytes points into this vector and deletes it when the last
  // reference goes. The vector must therefore not be changed or freed here once body exists.
  auto* owned = new std::vector<std::uint8_t>(std::move(*bytes));
  const auto length = static_cast<gint64>(owned->size());
  GBytesPtr body(g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, owned));
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(body.get()));
  auto response =
      GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  // The temporary std::string supplies the terminating zero that the C function needs and lasts
  // until the call returns.
  webkit_uri_scheme_response_set_content_type(response.get(),
                                              std::string(content_type_for(key)).c_str());
  set_policy_header(response.get(), source, key);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const config::AssetProvider& assets,
                           std::optional<config::ContentPolicy> policy) {
  // The context takes over the SchemeSource and frees it through the last argument, so it must not
  // be deleted here.
  webkit_web_context_register_uri_scheme(context, kAppScheme, serve,
                                         new SchemeSource{assets, std::move(policy)},
                                         [](gpointer source) { delete static_cast<SchemeSource*>(source); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

std::string app_url(std::string_view page) {
  std::string url = std::string(kAppScheme) + "://" + kAppHost;
  // The test for empty guards front(), which is undefined on an empty view. One slash always
  // separates host and page: "index.html" gains one, "/" is kept as it is.
  if (page.empty() || page.front() != '/') url += '/';
  url += page;
  return url;
}

}  // namespace kiv::platform
