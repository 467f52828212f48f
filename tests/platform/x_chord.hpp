#pragma once
// Presses a chord of keys through the X server's test extension, so that it
// reaches the window with the keyboard focus as a user's key press would.

#include <string>

struct _XDisplay;

namespace kiv::testing {

// "ctrl+s", "ctrl+shift+s", "ctrl+equal": modifiers, then an X key name.
// Answers false when a name is unknown.
bool press_chord(_XDisplay* display, const std::string& chord);

}  // namespace kiv::testing
