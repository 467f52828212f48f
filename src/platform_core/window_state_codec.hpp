#pragma once
// The window-state file: one JSON object keyed by window label, each value
// the geometry and flags of that window as last seen.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::platform {

struct WindowStateRecord {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t prev_x = 0;
  std::int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;

  bool operator==(const WindowStateRecord&) const = default;
};

using WindowStateRecords = std::map<std::string, WindowStateRecord>;

// Missing or malformed text gives no records at all.
WindowStateRecords parse_window_state(std::string_view text);

// The largest window-state file that is read: thousands of windows' records.
inline constexpr std::size_t kMaxWindowStateBytes = 1024 * 1024;

// The records of the file at `path`, of which at most one byte past the
// limit is read: a missing, unreadable or malformed file, or a larger one,
// gives no records at all.
WindowStateRecords read_window_state_file(const std::string& path);
std::string serialize_window_state(const WindowStateRecords& records);

struct ScreenRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Whether a recorded window would show on some monitor: a window restored
// off every screen could not be reached by the user.
bool shows_on_some_monitor(const WindowStateRecord& record, const std::vector<ScreenRect>& monitors);

// Whether a record may be applied to a new window at all.
bool restorable(const WindowStateRecord& record, const std::vector<ScreenRect>& monitors);

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The size a new window takes from its record: no larger than the monitor
// that holds most of the recorded window (a window past the screen's size
// cannot be drawn), and never smaller than the window's `minimum`.
WindowSize fitted_size(const WindowStateRecord& record, const std::vector<ScreenRect>& monitors,
                       WindowSize minimum);

}  // namespace kiv::platform
