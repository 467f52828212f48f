/*
 * Recognises the program's own addresses by comparing parsed parts, not raw text.
 */
#include "platform_core/app_uri.hpp"

#include <string_view>

#include "base/gobject_ptr.hpp"

namespace kiv::platform {

bool is_app_uri(const char* uri) {
  if (!uri) return false;
  const GUriPtr parsed(g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr));
  if (!parsed) return false;
  const char* scheme = g_uri_get_scheme(parsed.get());
  const char* host = g_uri_get_host(parsed.get());
  // "kiv:x" parses without a host, so null is tested before the comparison.
  return scheme && std::string_view(scheme) == kAppScheme && host && std::string_view(host) == kAppHost;
}

}  // namespace kiv::platform
