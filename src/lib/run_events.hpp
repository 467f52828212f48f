#pragma once

#include "platform/app_core.hpp"
#include "platform/run_event.hpp"

namespace kiv::lib {

// The program's part of every event-loop event, after the shell's own.
void handle_run_event(platform::AppCore& app, const platform::RunEvent& event);

}  // namespace kiv::lib
