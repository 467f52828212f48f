// kiv-test-pointer STEP...: moves and presses the pointer through the X
// server's test extension, as a user's mouse would. Uses $DISPLAY. Steps:
//   move:X,Y   jump to the screen point
//   drag:X,Y   glide there from the current point in small moves
//   down, up   press or release the first button
//   click      press and release it
//   wheel:up, wheel:down   one step of the wheel (buttons 4 and 5)
//   wait:MS    pause
// Every step is followed by a short pause, so that the program handles it
// before the next one arrives. Exit status 0 when all steps were sent.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

void pause_ms(long ms) {
  struct timespec pause = {ms / 1000, (ms % 1000) * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

bool point_of(const std::string& text, int& x, int& y) {
  char rest = 0;
  return std::sscanf(text.c_str(), "%d,%d%c", &x, &y, &rest) == 2;
}

void pointer(Display* display, int& x, int& y) {
  Window root = 0, child = 0;
  int wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask);
}

bool step(Display* display, const std::string& action) {
  const auto colon = action.find(':');
  const std::string verb = action.substr(0, colon);
  const std::string argument = colon == std::string::npos ? "" : action.substr(colon + 1);
  int x = 0, y = 0;
  if (verb == "move" && point_of(argument, x, y)) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  } else if (verb == "drag" && point_of(argument, x, y)) {
    int from_x = 0, from_y = 0;
    pointer(display, from_x, from_y);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
      XTestFakeMotionEvent(display, -1, from_x + (x - from_x) * i / steps, from_y + (y - from_y) * i / steps, CurrentTime);
      XSync(display, False);
      pause_ms(15);
    }
  } else if (verb == "down" || verb == "up") {
    XTestFakeButtonEvent(display, 1, verb == "down", CurrentTime);
  } else if (verb == "click") {
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    pause_ms(30);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
  } else if (verb == "wheel" && (argument == "up" || argument == "down")) {
    const unsigned button = argument == "up" ? 4 : 5;
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
  } else if (verb == "wait") {
    pause_ms(std::stol(argument.empty() ? "0" : argument));
  } else {
    return false;
  }
  XSync(display, False);
  pause_ms(40);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    if (!step(display, argv[i])) {
      std::fprintf(stderr, "unknown step %s\n", argv[i]);
      XCloseDisplay(display);
      return 2;
    }
  }
  XCloseDisplay(display);
  return 0;
}
