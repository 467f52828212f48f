/*
 * Parses versions from the back to the front and orders them. parse_semver cuts off the build
 * part, then the pre-release, and reads three numbers from what remains; one bad piece makes the
 * whole result absent. compare_precedence relies on the rule enforced while parsing that numeric
 * pre-release identifiers have no leading zero.
 */
#include "config/semver.hpp"

#include <charconv>

namespace kiv::config {
namespace {

bool is_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool is_identifier(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    c == '-';
    if (!ok) return false;
  }
  return true;
}

// Accepts "0" but not "01". A number beyond 64 bits, such as 18446744073709551616, makes
// from_chars report an error and gives nothing.
std::optional<std::uint64_t> parse_number(std::string_view s) {
  if (!is_digits(s) || (s.size() > 1 && s.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// An empty part fails is_identifier, so "", "a..b" and "a." are all rejected. With numericRule
// off, as for build metadata, "001" is accepted.
std::optional<std::vector<std::string>> split_identifiers(std::string_view s, bool numericRule) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t dot = s.find('.', start);
    const std::string_view part = s.substr(start, dot == std::string_view::npos ? s.npos : dot - start);
    if (!is_identifier(part)) return std::nullopt;
    // Numeric pre-release identifiers carry no leading zero.
    if (numericRule && is_digits(part) && part.size() > 1 && part.front() == '0') return std::nullopt;
    out.emplace_back(part);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return out;
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
  SemVer v;
  std::string_view core = text;
  // The build part goes first because it may hold hyphens: in "1.0.0+a-b" a search for '-' would
  // otherwise cut inside the metadata.
  if (const size_t plus = core.find('+'); plus != std::string_view::npos) {
    auto build = split_identifiers(core.substr(plus + 1), false);
    if (!build) return std::nullopt;
    v.buildMetadata = std::move(*build);
    core = core.substr(0, plus);
  }
  if (const size_t dash = core.find('-'); dash != std::string_view::npos) {
    auto pre = split_identifiers(core.substr(dash + 1), true);
    if (!pre) return std::nullopt;
    v.preRelease = std::move(*pre);
    core = core.substr(0, dash);
  }
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t dot = core.find('.', start);
    if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
    const auto n = parse_number(core.substr(start, i < 2 ? dot - start : core.npos));
    if (!n) return std::nullopt;
    *parts[i] = *n;
    // On the last pass dot is npos and this wraps to 0, which is harmless because the loop ends.
    start = dot + 1;
  }
  return v;
}

// Equal precedence is not operator==: "1.0.0+a" and "1.0.0+b" compare equal here but differ as
// values.
std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // true orders above false, so the side without a pre-release is the greater one; two releases
  // come out equal.
  if (a.preRelease.empty() || b.preRelease.empty()) {
    return a.preRelease.empty() <=> b.preRelease.empty();
  }
  const size_t n = std::min(a.preRelease.size(), b.preRelease.size());
  for (size_t i = 0; i < n; ++i) {
    const std::string& x = a.preRelease[i];
    const std::string& y = b.preRelease[i];
    const bool xNum = is_digits(x);
    const bool yNum = is_digits(y);
    if (xNum && yNum) {
      // "9" sorts before "10" by length, where plain text comparison would reverse them. No
      // conversion is made, so long digit runs cannot overflow.
      if (auto c = x.size() <=> y.size(); c != 0) return c;  // no leading zeros, so length orders
      if (auto c = x.compare(y) <=> 0; c != 0) return c;
    } else if (xNum != yNum) {
      return xNum ? std::strong_ordering::less : std::strong_ordering::greater;
    } else if (auto c = x.compare(y) <=> 0; c != 0) {
      return c;
    }
  }
  // All shared identifiers are equal, so the shorter list comes first: "alpha" before "alpha.1".
  return a.preRelease.size() <=> b.preRelease.size();
}

std::string to_string(const SemVer& v) {
  std::string out = std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                    std::to_string(v.patch);
  for (size_t i = 0; i < v.preRelease.size(); ++i) out += (i ? "." : "-") + v.preRelease[i];
  for (size_t i = 0; i < v.buildMetadata.size(); ++i) out += (i ? "." : "+") + v.buildMetadata[i];
  return out;
}

}  // namespace kiv::config
