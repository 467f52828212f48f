#pragma once

#include <string_view>

namespace kiv::platform {

// Writes one fatal error report to standard error, naming the calling
// thread, and ends the process with exit status 101.
[[noreturn]] void fatal_exit(std::string_view message);

// The report alone, for failures that another thread turns into the exit.
void fatal_report(std::string_view message);

inline constexpr int kFatalExitStatus = 101;

}  // namespace kiv::platform
