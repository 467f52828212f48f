/*
 * A command check turns on whether findGrants returns anything: it consults the denied table
 * first, then gathers the admitting grants of the allowed table. The scope lookups are independent
 * of that check and return copies, or nothing for an unknown key.
 */
#include "config/permissions/command_authority.hpp"

namespace kiv::config {

CommandAuthority::CommandAuthority(ManifestMap manifests, ResolvedAcl acl)
    : manifests_(std::move(manifests)), acl_(std::move(acl)) {}

std::optional<std::vector<CommandGrant>> CommandAuthority::findGrants(
    std::string_view command, std::string_view window, std::string_view webview,
    const ExecutionOrigin& origin) const {
  // Denial must come first, since it overrides every allowed grant. A denied grant for another
  // window, webview or origin does not count, and the search goes on to the allowed row.
  if (const auto denied = acl_.deniedCommands.find(command); denied != acl_.deniedCommands.end()) {
    for (const auto& grant : denied->second)
      if (grant.admits(window, webview, origin)) return std::nullopt;
  }
  const auto row = acl_.allowedCommands.find(command);
  if (row == acl_.allowedCommands.end()) return std::nullopt;
  std::vector<CommandGrant> admitting;
  for (const auto& grant : row->second)
    if (grant.admits(window, webview, origin)) admitting.push_back(grant);
  // An empty list has to become nothing, because checkCommand tests only for presence and would
  // otherwise allow the call.
  if (admitting.empty()) return std::nullopt;
  return admitting;
}

AccessResult CommandAuthority::checkCommand(std::string_view command, std::string_view window,
                                            std::string_view webview,
                                            const ExecutionOrigin& origin) const {
  const bool pluginCommand = command.starts_with(kPluginCommandPrefix);
  // Returns before findGrants, so for these commands the denied table is not consulted either.
  if (!pluginCommand && !acl_.checkAppCommands) return AccessResult::allowed();
  if (findGrants(command, window, webview, origin)) return AccessResult::allowed();
  std::string message;
  message.append("Command ").append(command).append(" not allowed by ACL");
  return AccessResult::refused(std::move(message));
}

std::optional<ScopeGrant> CommandAuthority::globalScope(std::string_view plugin) const {
  const auto found = acl_.globalScopes.find(plugin);
  if (found == acl_.globalScopes.end()) return std::nullopt;
  return found->second;
}

std::optional<ScopeGrant> CommandAuthority::commandScope(std::uint64_t scopeId) const {
  const auto found = acl_.commandScopes.find(scopeId);
  if (found == acl_.commandScopes.end()) return std::nullopt;
  return found->second;
}

}  // namespace kiv::config
