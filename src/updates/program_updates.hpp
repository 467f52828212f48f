#pragma once
// The program's own update service, made on first use from the system's
// environment, behind the entry points that the command dispatcher and the
// set-up hook call.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "platform_core/app_handle.hpp"

namespace kiv::updates {

// The command `check_for_updates` of the page of window `asking`, on the GUI
// thread: `answer` hears, from a worker, the version now downloaded, or none.
// A call while a check runs joins that check and holds no worker meanwhile;
// a new check runs on a worker of the asking window.
void check_for_updates(platform::AppHandle& app, const std::string& asking,
                       std::function<void(const Result<std::optional<std::string>>&)> answer);

// The command `install_update` of the page of window `asking`, on a worker:
// first every window's page asks about its unsaved changes, one window at a
// time. Answers none when a window's answer stopped the relaunch (the update
// stays pending); otherwise returns only when the installation failed (on
// success the program restarts).
std::optional<Error> install_update(platform::AppHandle& app, const std::string& asking);

// The command `answer_relaunch`: a page's answer to its window's relaunch
// question (see relaunch_questions.hpp).
Status answer_relaunch(const std::string& window, std::uint64_t ticket, std::string_view answer);

// The set-up hook's step: makes the service on the calling (GUI) thread,
// then runs the start-up check once on the worker pool, not awaited.
void spawn_startup_update_check(platform::AppHandle& app);

}  // namespace kiv::updates
