/*
 * Reads the updater's endpoints and public key out of the plugin settings and stops at the first
 * problem. Endpoints are checked before the key, so a configuration with faults in both reports
 * the endpoint.
 */
#include "updates/updater_settings.hpp"

#include "updates/url_scheme.hpp"

namespace kiv::updates {

Result<UpdaterSettings> read_updater_settings(const config::PluginSettings& plugins) {
  const Error noEndpoints{"Updater does not have any endpoints set."};
  const auto entry = plugins.find("updater");
  if (entry == plugins.end() || !entry->second.is_object()) return noEndpoints;
  const nlohmann::json& settings = entry->second;

  UpdaterSettings out;
  const auto endpoints = settings.find("endpoints");
  // A null or missing list ends like an empty one, with the error for no endpoints.
  if (endpoints != settings.end() && !endpoints->is_null()) {
    if (!endpoints->is_array()) return Error{"invalid type for `endpoints`: expected a list of URLs"};
    for (const auto& url : *endpoints) {
      if (!url.is_string()) return Error{"invalid type in `endpoints`: expected a URL text"};
      const std::string text = url.get<std::string>();
      auto scheme = url_scheme(text);
      if (!scheme)
        return Error{"invalid value in `endpoints`: `" + url_for_text(text) + "`: " + scheme.error()};
      if (scheme.value() != "https") {
        return Error{"The configured updater endpoint must use a secure protocol like `https`."};
      }
      out.endpoints.push_back(text);
    }
  }
  if (out.endpoints.empty()) return noEndpoints;

  const auto pubkey = settings.find("pubkey");
  if (pubkey == settings.end()) return Error{"missing field `pubkey`"};
  if (!pubkey->is_string()) return Error{"invalid type for `pubkey`: expected a string"};
  // The text is stored as it is; its Base64 is not decoded here.
  out.publicKey = pubkey->get<std::string>();
  return out;
}

}  // namespace kiv::updates
