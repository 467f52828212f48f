#pragma once
// The update service's settings in the built-in configuration: the feed
// endpoints (HTTPS only) and the Base64 Minisign public key; and the size
// limits of what the feed serves, fixed when the program is built.

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "config/build_values.hpp"
#include "config/builtin_config.hpp"

namespace kiv::updates {

// No real release manifest comes near this.
inline constexpr std::uint64_t kMaxManifestBytes = 1024 * 1024;

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string publicKey;
  // A larger package is refused before it is read to the end.
  std::uint64_t maxPackageBytes = config::build_values::kUpdateMaxPackageBytes;
};

// Fails with "Updater does not have any endpoints set." without endpoints,
// "The configured updater endpoint must use a secure protocol like `https`."
// for an endpoint of another scheme, or with the problem of a malformed entry.
Result<UpdaterSettings> read_updater_settings(const config::PluginSettings& plugins);

}  // namespace kiv::updates
