#include "x_chord.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

namespace kiv::testing {

bool press_chord(Display* display, const std::string& chord) {
  std::vector<KeyCode> modifiers;
  std::string rest = chord;
  for (auto plus = rest.find('+'); plus != std::string::npos && plus + 1 < rest.size(); plus = rest.find('+')) {
    const std::string name = rest.substr(0, plus);
    rest = rest.substr(plus + 1);
    if (name == "ctrl") {
      modifiers.push_back(XKeysymToKeycode(display, XK_Control_L));
    } else if (name == "shift") {
      modifiers.push_back(XKeysymToKeycode(display, XK_Shift_L));
    } else {
      return false;
    }
  }
  const KeySym sym = XStringToKeysym(rest.c_str());
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
  if (!code) return false;
  for (KeyCode m : modifiers) XTestFakeKeyEvent(display, m, True, 0);
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) XTestFakeKeyEvent(display, *m, False, 0);
  XFlush(display);
  return true;
}

}  // namespace kiv::testing
