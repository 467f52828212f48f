#pragma once
// The web processes that the webview run time started for this program's
// pages. Left to end on their own when the program ends, they run their own
// exit (and their graphics libraries' exit handlers) after the program is
// gone, and such an exit can abort in those handlers; the program ends them
// itself instead, before it exits.

#include <sys/types.h>

#include <chrono>
#include <vector>

namespace kiv::platform {

// This process's children that are web processes and have not ended yet.
std::vector<pid_t> live_page_processes();

// Whether a web process of this program has ended and is not yet reaped.
bool page_process_ending();

// Kills every live web process of this program at once (a kill runs no exit
// handler of theirs and leaves no core) and waits, up to `bound`, until each
// has ended.
void end_page_processes(std::chrono::milliseconds bound);

}  // namespace kiv::platform
