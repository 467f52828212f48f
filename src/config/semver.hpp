#pragma once
// Semantic versions (major.minor.patch[-pre][+build]): parse and precedence.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::config {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> preRelease;
  std::vector<std::string> buildMetadata;

  bool operator==(const SemVer&) const = default;
};

// Absent for anything that is not a complete semantic version.
std::optional<SemVer> parse_semver(std::string_view text);

// Precedence: build metadata does not count; a pre-release sorts before its
// release; numeric identifiers compare as numbers and before text ones.
std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b);

std::string to_string(const SemVer& v);

}  // namespace kiv::config
