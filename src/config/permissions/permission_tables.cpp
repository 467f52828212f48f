/*
 * Neither table is computed from the other: the two builders take no arguments, and their results
 * meet only in the authority.
 */
#include "config/permissions/permission_tables.hpp"

#include "config/permissions/manifests.hpp"

namespace kiv::config {

PermissionTables build_permission_tables() {
  ManifestMap manifests = build_manifests();
  ResolvedAcl acl = build_resolved_acl();
  return PermissionTables{CommandAuthority{std::move(manifests), std::move(acl)}};
}

}  // namespace kiv::config
