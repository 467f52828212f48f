#pragma once
// What a successful check found: the release, the package to fetch and how,
// and the file that installing it replaces.

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "updates/http_client.hpp"
#include "updates/package_kind.hpp"

namespace kiv::updates {

struct UpdateRecord {
  std::string version{};         // canonical semantic-version text, no leading "v"
  std::string currentVersion{};  // the running program's
  std::optional<std::string> notes{};
  std::optional<std::string> pubDate{};
  nlohmann::json manifest{};  // the whole manifest as received
  std::string downloadUrl{};
  std::string signature{};  // Base64 of the package's signature file
  HttpHeaders headers{};    // the updater's request headers (none in this program)
  // The program file: what an AppImage installation replaces and what the
  // relaunch starts.
  std::filesystem::path replacedFile{};
  PackageKind packageKind = PackageKind::Unknown;
};

}  // namespace kiv::updates
