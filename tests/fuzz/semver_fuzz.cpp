// Semantic versions: an accepted text is exactly what the value prints, the
// printed value reads back equal, and precedence is a total order over the
// versions of one input (lines) that ignores build metadata. "Newer" of the
// update check, with build metadata as its last tie-break, agrees with
// precedence and is a strict order.

#include <cstdint>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "config/semver.hpp"
#include "updates/release_manifest.hpp"

namespace {

using kiv::config::SemVer;

std::strong_ordering reversed(std::strong_ordering o) { return 0 <=> o; }

bool rules_hold(const SemVer& v) {
  const auto identifier_ok = [](const std::string& s) {
    if (s.empty()) return false;
    for (const char c : s) {
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')) return false;
    }
    return true;
  };
  for (const auto& id : v.preRelease) {
    if (!identifier_ok(id)) return false;
    const bool numeric = id.find_first_not_of("0123456789") == std::string::npos;
    if (numeric && id.size() > 1 && id.front() == '0') return false;
  }
  for (const auto& id : v.buildMetadata) {
    if (!identifier_ok(id)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<SemVer> versions;
  while (versions.size() < 3) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (const auto v = kiv::config::parse_semver(line)) {
      FUZZ_CHECK(rules_hold(*v));
      FUZZ_CHECK(kiv::config::to_string(*v) == line);
      FUZZ_CHECK(kiv::config::parse_semver(kiv::config::to_string(*v)) == v);
      versions.push_back(*v);
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }

  for (const SemVer& a : versions) {
    FUZZ_CHECK(kiv::config::compare_precedence(a, a) == 0);
    FUZZ_CHECK(!kiv::updates::is_newer_release(a, a));
    for (const SemVer& b : versions) {
      const auto ab = kiv::config::compare_precedence(a, b);
      FUZZ_CHECK(ab == reversed(kiv::config::compare_precedence(b, a)));
      SemVer aWithoutBuild = a, bWithoutBuild = b;
      aWithoutBuild.buildMetadata.clear();
      bWithoutBuild.buildMetadata.clear();
      FUZZ_CHECK((ab == 0) == (aWithoutBuild == bWithoutBuild));
      if (ab != 0) FUZZ_CHECK(kiv::updates::is_newer_release(a, b) == (ab > 0));
      FUZZ_CHECK(!(kiv::updates::is_newer_release(a, b) && kiv::updates::is_newer_release(b, a)));
      for (const SemVer& c : versions) {
        if (ab <= 0 && kiv::config::compare_precedence(b, c) <= 0) {
          FUZZ_CHECK(kiv::config::compare_precedence(a, c) <= 0);
        }
        if (kiv::updates::is_newer_release(a, b) && kiv::updates::is_newer_release(b, c)) {
          FUZZ_CHECK(kiv::updates::is_newer_release(a, c));
        }
      }
    }
  }
  return 0;
}
