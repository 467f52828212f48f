/*
 * Compares the versions that an update declares for itself with the offered and the running one,
 * and turns a mismatch into an error text. The signature's comment is looked at first, so a wrong
 * version there ends the check before the package's bytes are parsed. Debian and RPM metadata
 * comes second and goes through the same comparison. No state is kept between calls, and the first
 * failure is the one returned.
 */
#include "updates/package_version_check.hpp"

#include <algorithm>

#include "updates/package_metadata.hpp"
#include "updates/release_manifest.hpp"

namespace kiv::updates {
namespace {

constexpr std::string_view kVersionField = "version:";
constexpr std::string_view kNotKept = "; it was not kept.";

// A declared version as the texts show it: the bytes come from a package, so
// anything but a short line of visible characters is not repeated.
std::string shown(std::string_view version) {
  // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above 0x7e.
  // A blank fails too, so "1.2 beta" is shown as unreadable.
  const bool plain = !version.empty() && version.size() <= 64 &&
                     std::all_of(version.begin(), version.end(), [](char c) { return c > ' ' && c < 0x7f; });
  return plain ? std::string(version) : std::string("(unreadable)");
}

// One declared version against the offered and the running one; `who` says
// where it was declared ("The update package", "The update's signature").
Status check_declared(std::string_view who, std::string_view verb, const std::string& declared,
                      const config::SemVer& offered, const config::SemVer& current) {
  const auto parsed = config::parse_semver(declared);
  if (!parsed || *parsed != offered) {
    return Error{std::string(who) + " " + std::string(verb) + " version " + shown(declared) +
                 ", not the version " + config::to_string(offered) + " that the update feed offers" +
                 std::string(kNotKept)};
  }
  // Equality with the offered version says nothing about the running one, so an offer that is no
  // step forward is stopped here.
  if (!is_newer_release(*parsed, current)) {
    return Error{std::string(who) + " " + std::string(verb) + " version " + shown(declared) +
                 ", which is not newer than the running version " + config::to_string(current) +
                 std::string(kNotKept)};
  }
  return Status::ok();
}

// What the package's own metadata declares; none for the kinds that have none.
Result<std::optional<std::string>> metadata_version(PackageKind kind, std::span<const std::uint8_t> package) {
  switch (kind) {
    case PackageKind::Debian: return debian_package_version(package);
    case PackageKind::Rpm: return rpm_package_version(package);
    case PackageKind::AppImage:
    case PackageKind::Unknown: break;
  }
  return std::optional<std::string>{};
}

// Must list the kinds that metadata_version reads: one missing here is accepted without a look at
// its metadata, one missing there is refused as declaring no version.
bool has_metadata(PackageKind kind) { return kind == PackageKind::Debian || kind == PackageKind::Rpm; }

}  // namespace

Result<std::optional<std::string>> trusted_comment_version(std::string_view comment) {
  std::optional<std::string> found;
  while (!comment.empty()) {
    // With "a:1\tversion:1.2.0" the first pass drops "a:1" and its tab, the second finds "1.2.0"
    // and ends the loop. "version: 1.2.0" gives an empty value, since the blank ends the field.
    const std::size_t end = comment.find_first_of(" \t");
    const std::string_view field = comment.substr(0, end);
    if (field.starts_with(kVersionField)) {
      std::string value(field.substr(kVersionField.size()));
      // Repeats are compared as text: the same value twice is accepted, while "1.2" and "1.2.0"
      // clash.
      if (found && *found != value)
        return Error{"The update's signature names more than one version" + std::string(kNotKept)};
      found = std::move(value);
    }
    if (end == std::string_view::npos) break;
    comment.remove_prefix(end + 1);
  }
  return found;
}

Status check_package_version(PackageKind kind, std::span<const std::uint8_t> package,
                             std::string_view trustedComment, const config::SemVer& offered,
                             const config::SemVer& current) {
  auto signed_ = trusted_comment_version(trustedComment);
  if (!signed_) return Error{signed_.error()};
  if (signed_.value()) {
    if (Status s = check_declared("The update's signature", "names", *signed_.value(), offered, current); !s)
      return s;
  }
  if (!has_metadata(kind)) return Status::ok();

  auto declared = metadata_version(kind, package);
  // The reader's reason completes this sentence, so it has to read on after "is".
  if (!declared) return Error{"The update package is " + declared.error() + std::string(kNotKept)};
  if (!declared.value()) {
    return Error{"The update package declares no version, so it is not the version " +
                 config::to_string(offered) + " that the update feed offers" + std::string(kNotKept)};
  }
  return check_declared("The update package", "declares", *declared.value(), offered, current);
}

}  // namespace kiv::updates
