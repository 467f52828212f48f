#pragma once
// The update feed's release manifest: reading it, choosing the entry for
// this program's platform key, and whether its version is newer.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "config/semver.hpp"

namespace kiv::updates {

struct ReleaseEntry {
  std::string url;
  std::string signature;
  bool operator==(const ReleaseEntry&) const = default;
};

struct ReleaseManifest {
  config::SemVer version;
  std::optional<std::string> notes;
  std::optional<std::string> pubDate;
  // Absent: the flat form, one package for every platform.
  std::optional<std::map<std::string, ReleaseEntry>> platforms;
  ReleaseEntry flat;  // the flat form's package; empty with platforms
  nlohmann::json json;  // the manifest as received (read with its nesting bounded)
};

// Fails with the first problem found: a missing field ("missing field
// `version`"), a value of the wrong type, a bad version or date, an entry
// without an absolute URL, or a flat manifest without its url or signature.
// The document is kept in the result as it is, without a copy.
Result<ReleaseManifest> parse_release_manifest(nlohmann::json json);

// The first of `candidates` that the manifest serves; a flat manifest serves
// every key. Fails with "None of the fallback platforms `[...]` were found in
// the response `platforms` object".
Result<ReleaseEntry> choose_release_entry(const ReleaseManifest& manifest,
                                          const std::vector<std::string>& candidates);

// Strictly greater in semantic-version order, with build metadata as the
// last tie-break (some metadata is greater than none).
bool is_newer_release(const config::SemVer& release, const config::SemVer& current);

}  // namespace kiv::updates
