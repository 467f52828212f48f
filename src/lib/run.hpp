#pragma once

namespace kiv::lib {

// The whole start-up: configures the shell, builds the context on its own
// thread, builds the application and runs the event loop. Never returns.
[[noreturn]] void run(int argc, char** argv);

}  // namespace kiv::lib
