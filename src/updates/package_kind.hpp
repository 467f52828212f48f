#pragma once
// How the running program was packaged, as recorded in the program when it
// was packaged, and the platform keys of the release manifest that serve it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::updates {

enum class PackageKind { AppImage, Debian, Rpm, Unknown };

// "appimage", "deb", "rpm"; none for an unknown kind.
std::optional<std::string_view> package_kind_word(PackageKind kind);

// Reads a marker text "KIV-PACKAGE-KIND:<word>"; anything else is unknown.
PackageKind package_kind_from_marker(std::string_view marker);

// The kind recorded in this program's marker, which the packaging step
// rewrites in place (the marker keeps its length).
PackageKind recorded_package_kind();

// The manifest keys to look for, in order: the kind's own key when the kind
// is known ("linux-x86_64-deb"), then the plain one ("linux-x86_64").
std::vector<std::string> platform_candidates(PackageKind kind);

}  // namespace kiv::updates
