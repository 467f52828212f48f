#pragma once

namespace kiv::lib {

// Makes SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in a terminal)
// end the event loop, so that the process ends the way it does when its last
// window closes and the window records are written. No page is asked about
// unsaved changes: there is no one left to answer.
void end_loop_on_exit_signals();

}  // namespace kiv::lib
