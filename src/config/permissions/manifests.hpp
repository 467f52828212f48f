#pragma once
// The seventeen built-in permission manifests, built from compact literal
// tables and the naming rule of command permissions.

#include <string_view>

#include "config/permissions/records.hpp"

namespace kiv::config {

// The shell-version query of the "core:app" service.
inline constexpr std::string_view kShellVersionCommand = "shell_version";

// Builds the manifest map: "core", the nine "core:" services and the seven
// plug-ins. It parses nothing and can fail only by running out of memory.
ManifestMap build_manifests();

}  // namespace kiv::config
