#pragma once
// One updater, built for one check from the configuration: it asks the feed
// for the release manifest, decides whether there is a newer release for
// this program's platform key, and downloads and verifies its package.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "base/result.hpp"
#include "config/builtin_config.hpp"
#include "config/semver.hpp"
#include "updates/http_client.hpp"
#include "updates/package_kind.hpp"
#include "updates/update_record.hpp"
#include "updates/updater_settings.hpp"

namespace kiv::updates {

struct UpdaterInputs {
  TlsTrust trust;
  PackageKind packageKind = PackageKind::Unknown;
  std::filesystem::path programFile;
};

class Updater {
 public:
  Updater(UpdaterSettings settings, config::SemVer currentVersion, UpdaterInputs inputs);

  // None when the feed offers nothing newer than the running version.
  Result<std::optional<UpdateRecord>> check() const;

  // The package bytes, only once they verify against the configured key and
  // the package declares itself the offered release (package_version_check.hpp).
  // `onChunk` hears of each piece of the body as it arrives, `onFinish` of
  // its end (before the check); either may be left out.
  Result<std::vector<std::uint8_t>> download_and_verify(const UpdateRecord& record, const BodyProgress& onChunk = {},
                                                        const std::function<void()>& onFinish = {}) const;

 private:
  UpdaterSettings settings_;
  config::SemVer current_;
  UpdaterInputs inputs_;
  HttpClient client_;
};

}  // namespace kiv::updates
