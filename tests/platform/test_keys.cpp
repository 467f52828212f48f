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

bool has_wm_state(Display* display, Window window) {
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, window, wmState, 0, 0, False, AnyPropertyType, &type, &format,
                                        &items, &after, &data) == Success &&
                     type != None;
  if (data) XFree(data);
  return found;
}

// The program's own window inside a window manager's frame: the first one
// below `window` that the manager marked as a client (WM_STATE).
Window client_below(Display* display, Window window) {
  if (has_wm_state(display, window)) return window;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window client = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !client; ++i) client = client_below(display, children[i]);
    if (children) XFree(children);
  }
  return client;
}

// The top-level window that holds the point: the child of the root window,
// or under a window manager the client window inside that child's frame.
Window toplevel_at(Display* display, int x, int y) {
  const Window root = DefaultRootWindow(display);
  int wx = 0, wy = 0;
  Window child = 0;
  XTranslateCoordinates(display, root, root, x, y, &wx, &wy, &child);
  if (!child) return 0;
  const Window client = client_below(display, child);
  return client ? client : child;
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
