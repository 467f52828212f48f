#pragma once
// The program's own page commands: the one handler through which the shell
// hands over every call whose name does not begin with "plugin:".

#include <functional>
#include <optional>
#include <string>

#include "platform/app_handle.hpp"
#include "platform/ipc/invocation.hpp"

namespace kiv::commands {

// The bodies of the update commands, supplied by the update code. Both run on
// a worker.
struct UpdateCommands {
  // The version of the update now downloaded, none when there is none.
  std::function<Result<std::optional<std::string>>(platform::AppHandle&)> check;
  // Installs the downloaded update and restarts; returns only on failure.
  std::function<Error(platform::AppHandle&)> install;
};

// Takes the call when its name (byte for byte) is one of the seven commands
// and answers it, now or from a worker; answers false, and nothing, for any
// other name.
bool dispatch_command(platform::AppHandle& app, const UpdateCommands& updates,
                      platform::ipc::Invocation&& call, platform::ipc::ResponderPtr reply);

}  // namespace kiv::commands
