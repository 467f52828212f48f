// The window-state file. Whatever the text, the records read from it
// survive a write and a read unchanged, and the write reads back as the
// same records again. The placement checks stay defined for every
// value a record can hold and agree with a plain overlap test, and the size
// a window takes from its record is never below its minimum, never above
// the recorded size (unless the minimum is), and never above an overlapping
// monitor (or the largest window size when none overlaps).

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "platform_core/window_state_codec.hpp"

namespace {

using kiv::platform::ScreenRect;
using kiv::platform::WindowSize;
using kiv::platform::WindowStateRecord;

// Monitors at the limits of the integer types (edges whose sum leaves
// int32, an empty and a negative size), beside an ordinary one.
std::vector<ScreenRect> monitors_at_limits() {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  return {{0, 0, 1920, 1080}, {kMin, kMin, kMax, kMax}, {kMax - 10, kMax - 10, kMax, kMax},
          {-1920, 0, 1920, 1080}, {100, 100, 0, 0}, {0, 0, -5, -5}};
}

bool overlaps(const WindowStateRecord& r, const ScreenRect& m) {
  // Closed-form overlap with every operand widened first.
  const long double left = r.x, top = r.y;
  const long double right = left + (r.width ? r.width : 1), bottom = top + (r.height ? r.height : 1);
  const long double mLeft = m.x, mTop = m.y, mRight = mLeft + m.width, mBottom = mTop + m.height;
  return left < mRight && right > mLeft && top < mBottom && bottom > mTop;
}

void check_fitted(const WindowStateRecord& r, const std::vector<ScreenRect>& monitors) {
  constexpr WindowSize kMinimum{800, 500};
  constexpr std::int64_t kLargestWindow = 32767;
  const WindowSize size = kiv::platform::fitted_size(r, monitors, kMinimum);
  FUZZ_CHECK(size.width >= kMinimum.width && size.height >= kMinimum.height);
  FUZZ_CHECK(size.width == kMinimum.width || size.width <= std::int64_t{r.width});
  FUZZ_CHECK(size.height == kMinimum.height || size.height <= std::int64_t{r.height});
  std::int64_t widest = 0, tallest = 0;
  bool any = false;
  for (const ScreenRect& m : monitors) {
    if (!overlaps(r, m)) continue;
    any = true;
    widest = std::max<std::int64_t>(widest, m.width);
    tallest = std::max<std::int64_t>(tallest, m.height);
  }
  if (!any) widest = tallest = kLargestWindow;
  FUZZ_CHECK(size.width == kMinimum.width || size.width <= widest);
  FUZZ_CHECK(size.height == kMinimum.height || size.height <= tallest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto records = kiv::platform::parse_window_state(text);

  const std::string written = kiv::platform::serialize_window_state(records);
  const auto reread = kiv::platform::parse_window_state(written);
  FUZZ_CHECK(reread == records);
  FUZZ_CHECK(kiv::platform::serialize_window_state(reread) == written);

  std::vector<ScreenRect> monitors = monitors_at_limits();
  for (const auto& [label, record] : records) {
    // Each record's own rectangle as one more monitor.
    monitors.push_back({record.x, record.y, static_cast<std::int32_t>(std::min<std::uint32_t>(record.width, 1u << 30)),
                        static_cast<std::int32_t>(std::min<std::uint32_t>(record.height, 1u << 30))});
  }
  for (const auto& [label, record] : records) {
    bool any = false;
    for (const ScreenRect& m : monitors) any = any || overlaps(record, m);
    FUZZ_CHECK(kiv::platform::shows_on_some_monitor(record, monitors) == any);
    FUZZ_CHECK(kiv::platform::restorable(record, monitors) ==
               (any && record.visible && record.width > 0 && record.height > 0));
    check_fitted(record, monitors);
    check_fitted(record, {});
  }
  return 0;
}
