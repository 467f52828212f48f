#pragma once
// Whether a downloaded, verified package is the release that the feed
// offers. The signature covers the package's bytes only and the offered
// version comes from the unsigned manifest, so the package's own word on
// its version is checked against both: what a .deb or .rpm declares in its
// metadata, and a "version:" field in the signature's trusted comment,
// where the publisher puts one (the only word an AppImage carries).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "config/semver.hpp"
#include "updates/package_kind.hpp"

namespace kiv::updates {

// The value of the "version:" field among the trusted comment's fields
// (separated by tabs or blanks); none without one. Fails when it names two
// different versions.
Result<std::optional<std::string>> trusted_comment_version(std::string_view trustedComment);

// Fails, with a text that says why the package was not kept, unless every
// version the package declares equals `offered` and is newer than
// `current`. A Debian or RPM package must declare one in its metadata (the
// running program's kind says which); an AppImage, or a program of unknown
// kind, declares one only through the trusted comment.
Status check_package_version(PackageKind kind, std::span<const std::uint8_t> package,
                             std::string_view trustedComment, const config::SemVer& offered,
                             const config::SemVer& current);

}  // namespace kiv::updates
