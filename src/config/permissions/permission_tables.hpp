#pragma once
// Entry point for the context builder: the seventeen manifests and the
// resolved command table, handed whole to the command authority.

#include "config/permissions/command_authority.hpp"

namespace kiv::config {

struct PermissionTables {
  CommandAuthority authority;

  // The manifests live inside the authority; this is a view of them.
  const ManifestMap& manifests() const { return authority.manifests(); }

  bool operator==(const PermissionTables&) const = default;
};

// Builds the manifests, then the resolved table and global scopes, and moves
// both into the authority. Throws std::runtime_error if a window pattern fails
// to parse; otherwise fails only by running out of memory.
PermissionTables build_permission_tables();

}  // namespace kiv::config
