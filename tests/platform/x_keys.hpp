#pragma once
// Real key presses on the program's own display (X's headers stay out of
// the tests: their macros clash with ordinary names).

#include <string>

namespace kiv::testing {

// "ctrl+s", "ctrl+shift+s", "ctrl+equal": modifiers, then an X key name.
// Answers false when a name is unknown.
bool press_keys(const std::string& chord);

}  // namespace kiv::testing
