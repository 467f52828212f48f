/*
 * Decides whether a grant admits a call, checking the origin before any label. Local grants admit
 * only local calls, and remote grants only remote ones.
 */
#include "config/permissions/resolved_acl.hpp"

namespace kiv::config {

bool GrantOrigin::admits(const ExecutionOrigin& call) const {
  if (std::holds_alternative<Local>(kind)) return call.isLocal();
  const auto* remoteCall = std::get_if<ExecutionOrigin::Remote>(&call.kind);
  return remoteCall != nullptr && std::get<Remote>(kind).urlPattern.matches(remoteCall->url);
}

bool CommandGrant::admits(std::string_view window, std::string_view webview,
                          const ExecutionOrigin& call) const {
  if (!origin.admits(call)) return false;
  for (const auto& pattern : webviews)
    if (pattern.matches(webview)) return true;
  for (const auto& pattern : windows)
    if (pattern.matches(window)) return true;
  // Reached also when both pattern lists are empty, so such a grant admits nothing.
  return false;
}

}  // namespace kiv::config
