#pragma once

#include <string>

namespace kiv::platform {

// What the event loop reports to the program, after the shell's own handling.
struct RunEvent {
  enum class Kind { Ready, WindowFocused, WindowCloseRequested, WindowDestroyed, ExitRequested, Exit };
  Kind kind;
  std::string label;  // the window's, for window events
};

}  // namespace kiv::platform
