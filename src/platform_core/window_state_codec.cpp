/*
 * Converts window records to and from JSON text, and judges how a record fits the monitors present
 * now. Reading is all or nothing: one bad field anywhere yields an empty map. The geometry
 * functions treat rectangles as half-open and compute in 64 bits, because a 32-bit position plus a
 * size can overflow.
 */
#include "platform_core/window_state_codec.hpp"

#include <algorithm>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "config/bounded_json.hpp"

namespace kiv::platform {
namespace {

// Writes `out` only when the key holds an integer that fits Int; a float such as 800.0 is refused.
// The parser stores non-negative integers as unsigned and negative ones as signed, so each branch
// has to deal with both forms.
template <class Int>
bool read_int(const nlohmann::json& record, const char* key, Int& out) {
  const auto it = record.find(key);
  if (it == record.end() || !it->is_number_integer()) return false;
  if constexpr (std::is_unsigned_v<Int>) {
    if (it->is_number_unsigned()) {
      const auto v = it->get<std::uint64_t>();
      if (v > std::numeric_limits<Int>::max()) return false;
      out = static_cast<Int>(v);
      return true;
    }
    const auto v = it->get<std::int64_t>();
    if (v < 0 || v > static_cast<std::int64_t>(std::numeric_limits<Int>::max())) return false;
    out = static_cast<Int>(v);
    return true;
  } else {
    // This has to come before the signed read: 18446744073709551615 would turn into -1 there and
    // pass the range check.
    if (it->is_number_unsigned() &&
        it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
      return false;
    }
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) return false;
    out = static_cast<Int>(v);
    return true;
  }
}

bool read_bool(const nlohmann::json& record, const char* key, bool& out) {
  const auto it = record.find(key);
  if (it == record.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

}  // namespace

WindowStateRecords parse_window_state(std::string_view text) {
  const auto read = config::read_bounded_json(text);
  if (!read || !read.value().is_object()) return {};
  const nlohmann::json& doc = read.value();
  WindowStateRecords out;
  for (const auto& [label, value] : doc.items()) {
    WindowStateRecord r;
    const bool ok = value.is_object() && read_int(value, "width", r.width) &&
                    read_int(value, "height", r.height) && read_int(value, "x", r.x) &&
                    read_int(value, "y", r.y) && read_int(value, "prev_x", r.prev_x) &&
                    read_int(value, "prev_y", r.prev_y) &&
                    read_bool(value, "maximized", r.maximized) &&
                    read_bool(value, "visible", r.visible) &&
                    read_bool(value, "decorated", r.decorated) &&
                    read_bool(value, "fullscreen", r.fullscreen);
    // Records already collected in `out` are dropped too, so a caller never sees part of a file.
    if (!ok) return {};
    out.emplace(label, r);
  }
  return out;
}

WindowStateRecords read_window_state_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  // The extra byte tells a file of exactly the limit, which is accepted, from a larger one.
  std::string text(kMaxWindowStateBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the end and fail flags but not bad(), so it goes on
  // normally and gcount() gives its length.
  if (in.bad()) return {};
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxWindowStateBytes) return {};
  return parse_window_state(text);
}

std::string serialize_window_state(const WindowStateRecords& records) {
  // Record by record: looking a label up in an ordered document on every
  // insertion would take time quadratic in the number of windows.
  std::string text = "{";
  for (const auto& [label, r] : records) {
    const nlohmann::ordered_json record{
        {"width", r.width},         {"height", r.height},   {"x", r.x},
        {"y", r.y},                 {"prev_x", r.prev_x},   {"prev_y", r.prev_y},
        {"maximized", r.maximized}, {"visible", r.visible}, {"decorated", r.decorated},
        {"fullscreen", r.fullscreen},
    };
    if (text.size() > 1) text += ',';
    // dump() quotes and escapes the label; it throws on invalid UTF-8, so labels must be valid.
    text.append(nlohmann::json(label).dump()).append(":").append(record.dump());
  }
  return text + "}";
}

// One shared pixel is enough, but touching edges are not: a window at x = 1920 does not show on a
// monitor spanning 0 to 1920. A zero size counts as one pixel.
bool shows_on_some_monitor(const WindowStateRecord& r, const std::vector<ScreenRect>& monitors) {
  const std::int64_t left = r.x;
  const std::int64_t top = r.y;
  const std::int64_t right = left + std::max<std::int64_t>(r.width, 1);
  const std::int64_t bottom = top + std::max<std::int64_t>(r.height, 1);
  for (const ScreenRect& m : monitors) {
    const std::int64_t mRight = std::int64_t{m.x} + m.width;
    const std::int64_t mBottom = std::int64_t{m.y} + m.height;
    if (left < mRight && right > m.x && top < mBottom && bottom > m.y) return true;
  }
  return false;
}

bool restorable(const WindowStateRecord& r, const std::vector<ScreenRect>& monitors) {
  // The size tests are needed here because shows_on_some_monitor() would let a zero size through.
  return r.visible && r.width > 0 && r.height > 0 && shows_on_some_monitor(r, monitors);
}

// Picks the monitor sharing the largest area with the record, then limits each dimension to it.
// For a 3000x1200 window at (1800, 0), a 1920x1080 monitor at (0, 0) covers 120x1080 and a
// 2560x1440 one at (1920, 0) covers 2560x1200, so the second wins and the size becomes 2560x1200.
WindowSize fitted_size(const WindowStateRecord& r, const std::vector<ScreenRect>& monitors, WindowSize minimum) {
  // With no monitor under the record, the largest size the windowing system takes.
  constexpr std::int64_t kLargestWindow = 32767;
  std::int64_t widest = kLargestWindow;
  std::int64_t tallest = kLargestWindow;
  std::int64_t mostCovered = 0;
  const std::int64_t left = r.x;
  const std::int64_t top = r.y;
  const std::int64_t right = left + std::max<std::int64_t>(r.width, 1);
  const std::int64_t bottom = top + std::max<std::int64_t>(r.height, 1);
  for (const ScreenRect& m : monitors) {
    const std::int64_t across = std::min(right, std::int64_t{m.x} + m.width) - std::max(left, std::int64_t{m.x});
    const std::int64_t down = std::min(bottom, std::int64_t{m.y} + m.height) - std::max(top, std::int64_t{m.y});
    // Both sides are tested before the product, since two negative overlaps would multiply to a
    // positive area. On a tie the earlier monitor stays.
    if (across <= 0 || down <= 0 || across * down <= mostCovered) continue;
    mostCovered = across * down;
    widest = m.width;
    tallest = m.height;
  }
  const auto fit = [](std::int64_t recorded, std::int64_t largest, int smallest) {
    // The minimum is applied last and so wins over the monitor: recorded 3000, largest 800 and
    // smallest 1000 give 1000.
    return static_cast<int>(std::max<std::int64_t>(std::min(recorded, largest), smallest));
  };
  return {fit(r.width, widest, minimum.width), fit(r.height, tallest, minimum.height)};
}

}  // namespace kiv::platform
