#pragma once
// The program's own page commands: the one handler through which the shell
// hands over every call whose name does not begin with "plugin:".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app_handle.hpp"
#include "platform/ipc/invocation.hpp"

namespace kiv::commands {

// The bodies of the update commands, supplied by the update code. Both run on
// a worker.
struct UpdateCommands {
  // The version of the update now downloaded, none when there is none.
  std::function<Result<std::optional<std::string>>(platform::AppCore&, platform::PageEvents&)> check;
  // For the page of the window named: asks every window about its unsaved
  // changes, installs the downloaded update and restarts. Answers none when
  // a window's answer stopped the relaunch; otherwise returns only on failure.
  std::function<std::optional<Error>(platform::AppHandle&, const std::string& window)> install;
  // A page's answer to its own window's relaunch question; on the GUI thread.
  std::function<Status(const std::string& window, std::uint64_t ticket, std::string_view answer)> answerRelaunch;
};

// Takes the call when its name (byte for byte) is one of the eight commands
// and answers it, now or from a worker; answers false, and nothing, for any
// other name.
bool dispatch_command(platform::AppHandle& app, const UpdateCommands& updates,
                      platform::ipc::Invocation&& call, platform::ipc::ResponderPtr reply);

}  // namespace kiv::commands
