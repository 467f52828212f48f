// kiv-test-keys X Y KEY...: gives the keyboard focus to the top-level window
// at (X, Y) on the screen, then presses each KEY there, such as "ctrl+s",
// "ctrl+shift+s" or "ctrl+w", through the X server's test extension. Uses
// $DISPLAY. Exit status 0 when a window was found and the keys were sent.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "x_chord.hpp"

namespace {

// The child of the root window that holds the point: a top-level window.
Window toplevel_at(Display* display, int x, int y) {
  const Window root = DefaultRootWindow(display);
  int wx = 0, wy = 0;
  Window child = 0;
  XTranslateCoordinates(display, root, root, x, y, &wx, &wy, &child);
  return child;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s X Y [KEY...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  const Window window = toplevel_at(display, std::atoi(argv[1]), std::atoi(argv[2]));
  if (!window) {
    std::fprintf(stderr, "no window at %s,%s\n", argv[1], argv[2]);
    return 1;
  }
  XRaiseWindow(display, window);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  // Let the program see its focus before the keys arrive.
  struct timespec pause = {0, 200 * 1000 * 1000};
  nanosleep(&pause, nullptr);
  for (int i = 3; i < argc; ++i) {
    if (!kiv::testing::press_chord(display, argv[i])) {
      std::fprintf(stderr, "cannot press %s\n", argv[i]);
      return 2;
    }
    XSync(display, False);
  }
  XCloseDisplay(display);
  return 0;
}
