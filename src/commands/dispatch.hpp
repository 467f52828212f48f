#pragma once
// The program's own page commands: the one handler through which the shell
// hands over every call whose name does not begin with "plugin:".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform_core/app_handle.hpp"
#include "platform_core/ipc/invocation.hpp"

namespace kiv::commands {

// The bodies of the update commands, supplied by the update code.
struct UpdateCommands {
  using CheckAnswer = std::function<void(const Result<std::optional<std::string>>&)>;
  // Called on the GUI thread for the page of the window named; `answer`
  // hears from a worker the version of the update now downloaded, none when
  // there is none. Calls while a check runs share its answer.
  std::function<void(platform::AppHandle&, const std::string& window, CheckAnswer answer)> check;
  // On a worker, for the page of the window named: asks every window about its unsaved
  // changes, installs the downloaded update and restarts. Answers none when
  // a window's answer stopped the relaunch; otherwise returns only on failure.
  std::function<std::optional<Error>(platform::AppHandle&, const std::string& window)> install;
  // A page's answer to its own window's relaunch question; on the GUI thread.
  std::function<Status(const std::string& window, std::uint64_t ticket, std::string_view answer)> answerRelaunch;
};

// Where a page command runs: on the GUI thread, where the router hands it
// over; on a worker of the calling window, whose tasks take turns with those
// of no other window; or on any worker.
enum class CommandPlace { GuiThread, WindowWorker, AnyWorker };

// Where the command named (byte for byte) runs; none when it is not one of
// the program's page commands.
std::optional<CommandPlace> command_place(std::string_view name);

// Takes the call when its name (byte for byte) is one of the eight commands
// and answers it where the command runs, now or later; answers false, and
// nothing, for any other name.
bool dispatch_command(platform::AppHandle& app, const UpdateCommands& updates,
                      platform::ipc::Invocation&& call, platform::ipc::ResponderPtr reply);

}  // namespace kiv::commands
