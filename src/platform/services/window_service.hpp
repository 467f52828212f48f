#pragma once
// "plugin:window|set_title", "outer_position" and "destroy": each names its
// window by label, which must be the calling page's own window, and is
// refused for a window that is not open.

#include <functional>
#include <string>

#include "platform/shell_windows.hpp"
#include "platform_core/ipc/router.hpp"

namespace kiv::platform {

// Closes the window at once, without a close request.
using WindowDestroyer = std::function<void(const std::string& label)>;

void add_window_service(ipc::CommandRouter& router, const ShellWindows& windows, WindowDestroyer destroy);

}  // namespace kiv::platform
