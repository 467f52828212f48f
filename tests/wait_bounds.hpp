#pragma once
// How long the tests on a display wait for a condition before they give up.
// A wait ends as soon as its condition holds; its bound only says when to
// stop. On a loaded machine a webview's start or a page's answer takes many
// times what it takes on a quiet one, so no wait gets less than a minute, and
// KIV_TEST_TIME_SCALE (default 1) multiplies every bound for machines slower
// still.

#include <glib.h>

#include <algorithm>
#include <cstdlib>

namespace kiv::testing {

inline double time_scale() {
  static const double scale = [] {
    const char* text = g_getenv("KIV_TEST_TIME_SCALE");
    const double value = text ? std::strtod(text, nullptr) : 1.0;
    return value > 0 ? value : 1.0;
  }();
  return scale;
}

// `ms` scaled, for a pause that paces input rather than waits for a state.
inline int scaled_ms(int ms) { return static_cast<int>(ms * time_scale()); }

// The bound of a wait that was given `ms`.
inline int wait_bound_ms(int ms = 60000) { return scaled_ms(std::max(ms, 60000)); }

// The bound of a whole scenario in its own process.
inline unsigned scenario_bound_seconds() { return static_cast<unsigned>(600 * time_scale()); }

}  // namespace kiv::testing
