#pragma once
// The update service's settings in the built-in configuration: the feed
// endpoints (HTTPS only) and the Base64 Minisign public key.

#include <string>
#include <vector>

#include "config/builtin_config.hpp"
#include "platform/result.hpp"

namespace kiv::updates {

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string publicKey;
};

// Fails with "Updater does not have any endpoints set." without endpoints,
// "The configured updater endpoint must use a secure protocol like `https`."
// for an endpoint of another scheme, or with the problem of a malformed entry.
Result<UpdaterSettings> read_updater_settings(const config::PluginSettings& plugins);

}  // namespace kiv::updates
