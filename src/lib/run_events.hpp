#pragma once

#include "platform_core/app_core.hpp"
#include "platform_core/run_event.hpp"

namespace kiv::lib {

// The program's part of every event-loop event, after the shell's own.
void handle_run_event(platform::AppCore& app, const platform::RunEvent& event);

}  // namespace kiv::lib
