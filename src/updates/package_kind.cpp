/*
 * Reads how the program was packaged from a marker inside its own binary and turns that kind into
 * manifest keys. The marker's bytes are copied out, then compared with the words of
 * package_kind_word(), which also end the specific keys, so both uses share one spelling.
 */
#include "updates/package_kind.hpp"

#include <cstddef>

// The marker that the packaging step rewrites: the prefix, the kind's word,
// then zeros. Volatile, so that the program reads the bytes at run time
// instead of the text that the source gives.
extern "C" {
// A const array has internal linkage unless it was declared extern first; this line gives the
// symbol external linkage.
extern const volatile char kiv_package_kind_marker[40];
// The text takes 24 of the 40 bytes. The prefix takes 17, which leaves 23 for a word and its
// zeros.
__attribute__((used)) const volatile char kiv_package_kind_marker[40] = "KIV-PACKAGE-KIND:unknown";
}

namespace kiv::updates {
namespace {

constexpr std::string_view kMarkerPrefix = "KIV-PACKAGE-KIND:";
constexpr std::size_t kMarkerSize = sizeof kiv_package_kind_marker;

#if defined(__x86_64__)
constexpr std::string_view kProcessorWord = "x86_64";
#elif defined(__aarch64__)
constexpr std::string_view kProcessorWord = "aarch64";
#elif defined(__i386__)
constexpr std::string_view kProcessorWord = "i686";
#elif defined(__arm__)
constexpr std::string_view kProcessorWord = "armv7";
#else
#error "no platform key for this processor"
#endif

}  // namespace

std::optional<std::string_view> package_kind_word(PackageKind kind) {
  switch (kind) {
    case PackageKind::AppImage: return "appimage";
    case PackageKind::Debian: return "deb";
    case PackageKind::Rpm: return "rpm";
    case PackageKind::Unknown: break;
  }
  return std::nullopt;
}

PackageKind package_kind_from_marker(std::string_view marker) {
  if (!marker.starts_with(kMarkerPrefix)) return PackageKind::Unknown;
  const std::string_view word = marker.substr(kMarkerPrefix.size());
  for (PackageKind kind : {PackageKind::AppImage, PackageKind::Debian, PackageKind::Rpm}) {
    // The whole rest has to match, so "debian" is not taken for "deb".
    if (word == package_kind_word(kind)) return kind;
  }
  return PackageKind::Unknown;
}

PackageKind recorded_package_kind() {
  std::string marker;
  // The size check ends the loop even when all 40 bytes are in use and no zero follows.
  for (std::size_t i = 0; i < kMarkerSize && kiv_package_kind_marker[i] != '\0'; ++i) {
    marker.push_back(kiv_package_kind_marker[i]);
  }
  return package_kind_from_marker(marker);
}

std::vector<std::string> platform_candidates(PackageKind kind) {
  const std::string plain = "linux-" + std::string(kProcessorWord);
  std::vector<std::string> keys;
  if (auto word = package_kind_word(kind)) keys.push_back(plain + "-" + std::string(*word));
  keys.push_back(plain);
  return keys;
}

}  // namespace kiv::updates
