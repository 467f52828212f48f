/*
 * Splits calls by the plugin prefix: those with it pass the authority check and then a lookup by
 * full command name, while the rest go straight to the dispatcher. The check comes before the
 * lookup, so a refused command gets the access message even when no service is registered for it.
 */
#include "platform_core/ipc/router.hpp"

namespace kiv::platform::ipc {

std::string not_found_text(const std::string& command) { return "Command " + command + " not found"; }

void CommandRouter::add_service(std::string command, ServiceHandler handler) {
  services_.insert_or_assign(std::move(command), std::move(handler));
}

void CommandRouter::route(Invocation&& call, ResponderPtr reply) const {
  if (call.command.starts_with(config::kPluginCommandPrefix)) {
    const config::AccessResult access =
        authority_.checkCommand(call.command, call.windowLabel, call.webviewLabel, call.origin);
    if (!access) {
      reply->reject(access.message());
      return;
    }
    const auto service = services_.find(call.command);
    if (service == services_.end()) {
      reply->reject(not_found_text(call.command));
      return;
    }
    service->second(std::move(call), std::move(reply));
    return;
  }
  // Copied beforehand because the call is moved away, yet a dispatcher that returns false still
  // leaves the name to be reported.
  const std::string command = call.command;
  if (!dispatcher_ || !dispatcher_(std::move(call), reply)) reply->reject(not_found_text(command));
}

}  // namespace kiv::platform::ipc
