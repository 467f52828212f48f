#pragma once
// Decides whether a page may run a command, from the resolved command table
// alone; the manifests ride along unread. Immutable after construction, so
// any thread may ask it without a lock.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "config/permissions/access_result.hpp"
#include "config/permissions/records.hpp"
#include "config/permissions/resolved_acl.hpp"

namespace kiv::config {

inline constexpr std::string_view kPluginCommandPrefix = "plugin:";

class CommandAuthority {
 public:
  CommandAuthority(ManifestMap manifests, ResolvedAcl acl);

  // Copies of the grants under the command's row that admit the call, or
  // nothing when the name has no row or none admits it. A denied grant that
  // admits the call refuses it.
  std::optional<std::vector<CommandGrant>> findGrants(std::string_view command,
                                                      std::string_view window,
                                                      std::string_view webview,
                                                      const ExecutionOrigin& origin) const;

  // Whether the shell may run the command as sent. Refusal text:
  // "Command <name> not allowed by ACL". The application's own commands (no
  // "plugin:" prefix) pass unchecked unless checkAppCommands is set; every
  // "plugin:" name needs a grant of its own, without exception.
  AccessResult checkCommand(std::string_view command, std::string_view window,
                            std::string_view webview, const ExecutionOrigin& origin) const;

  std::optional<ScopeGrant> globalScope(std::string_view plugin) const;
  std::optional<ScopeGrant> commandScope(std::uint64_t scopeId) const;

  const ManifestMap& manifests() const { return manifests_; }
  const ResolvedAcl& acl() const { return acl_; }

  bool operator==(const CommandAuthority&) const = default;

 private:
  ManifestMap manifests_;
  ResolvedAcl acl_;
};

}  // namespace kiv::config
