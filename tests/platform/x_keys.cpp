#include "x_keys.hpp"

#include <gdk/gdkx.h>

#include "x_chord.hpp"

namespace kiv::testing {

bool press_keys(const std::string& chord) {
  return press_chord(gdk_x11_display_get_xdisplay(gdk_display_get_default()), chord);
}

}  // namespace kiv::testing
