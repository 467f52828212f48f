#pragma once
// The version that a Debian or RPM package declares of itself: the Version
// field of a .deb's control file, the version (and release) in an .rpm's
// header. Both readers are bounded: they read no more of a package than its
// metadata needs and refuse sizes and counts past the limits below.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/result.hpp"

namespace kiv::updates {

// None when the control file has no Version field. Fails with the reason
// when the bytes are not a Debian package whose control file can be read.
Result<std::optional<std::string>> debian_package_version(std::span<const std::uint8_t> package);

// The header's version, followed by "-" and the release unless the release
// is only a number (a packaging revision, such as the "1" that the program's
// own packages carry), so that a release of the program written as version
// 1.2.0 with release 1 reads 1.2.0. None when the header has no version.
// Fails with the reason when the bytes are not an RPM package whose header
// can be read.
Result<std::optional<std::string>> rpm_package_version(std::span<const std::uint8_t> package);

}  // namespace kiv::updates
