#pragma once

#include <functional>

namespace kiv::platform {

// Runs `task` on the GUI thread's main loop: at once when called there,
// otherwise as soon as the loop gets to it.
void run_on_gui_thread(std::function<void()> task);

}  // namespace kiv::platform
