#pragma once
// The program's own update service, made on first use from the system's
// environment, behind the entry points that the command dispatcher and the
// set-up hook call.

#include <optional>
#include <string>

#include "platform/app_handle.hpp"
#include "platform/result.hpp"

namespace kiv::updates {

// The command `check_for_updates`, on a worker: the version now downloaded,
// or none.
Result<std::optional<std::string>> check_for_updates(platform::AppHandle& app);

// The command `install_update`, on a worker: returns only when the
// installation failed (on success the program restarts).
Error install_update(platform::AppHandle& app);

// The set-up hook's step: makes the service on the calling (GUI) thread,
// then runs the start-up check once on the worker pool, not awaited.
void spawn_startup_update_check(platform::AppHandle& app);

}  // namespace kiv::updates
