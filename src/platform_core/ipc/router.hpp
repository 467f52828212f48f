#pragma once
// Sends each page call where it belongs: "plugin:" commands through the
// command authority to the platform service that owns them, every other name
// to the program's dispatcher, unchecked.

#include <functional>
#include <map>
#include <string>

#include "config/permissions/command_authority.hpp"
#include "platform_core/ipc/invocation.hpp"

namespace kiv::platform::ipc {

// Answers whether it took the call; when it did not, it answered nothing.
using Dispatcher = std::function<bool(Invocation&&, ResponderPtr)>;

std::string not_found_text(const std::string& command);

class CommandRouter {
 public:
  explicit CommandRouter(const config::CommandAuthority& authority) : authority_(authority) {}

  void add_service(std::string command, ServiceHandler handler);
  void set_dispatcher(Dispatcher dispatcher) { dispatcher_ = std::move(dispatcher); }

  // GUI thread.
  void route(Invocation&& call, ResponderPtr reply) const;

 private:
  const config::CommandAuthority& authority_;
  std::map<std::string, ServiceHandler, std::less<>> services_;
  Dispatcher dispatcher_;
};

}  // namespace kiv::platform::ipc
