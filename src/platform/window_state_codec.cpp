/*
 * Turns window records into JSON text and back, and decides whether a record is fit to restore.
 * Reading is strict: one bad record empties the whole result, so callers get either everything or
 * nothing. The monitor checks work on plain rectangles and need no display.
 */
#include "platform/window_state_codec.hpp"

#include <limits>

#include <nlohmann/json.hpp>

#include "config/bounded_json.hpp"

namespace kiv::platform {
namespace {

// Reads a whole number that fits `Int`; a missing key, a fraction such as 800.0 or a value out of
// range gives false and leaves `out` alone.
template <class Int>
bool read_int(const nlohmann::json& record, const char* key, Int& out) {
  const auto it = record.find(key);
  if (it == record.end() || !it->is_number_integer()) return false;
  if constexpr (std::is_unsigned_v<Int>) {
    // The parser stores non-negative numbers as unsigned and negative ones as signed, so -1 skips
    // this branch and is refused below.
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
    // Checked before the signed read, which would turn 18446744073709551615 into -1 and let it
    // through.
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
  // Numbers and strings do not pass for booleans: 1 and "true" are both refused.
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
    // All ten keys are required; extra ones are ignored.
    const bool ok = value.is_object() && read_int(value, "width", r.width) &&
                    read_int(value, "height", r.height) && read_int(value, "x", r.x) &&
                    read_int(value, "y", r.y) && read_int(value, "prev_x", r.prev_x) &&
                    read_int(value, "prev_y", r.prev_y) &&
                    read_bool(value, "maximized", r.maximized) &&
                    read_bool(value, "visible", r.visible) &&
                    read_bool(value, "decorated", r.decorated) &&
                    read_bool(value, "fullscreen", r.fullscreen);
    if (!ok) return {};
    out.emplace(label, r);
  }
  return out;
}

std::string serialize_window_state(const WindowStateRecords& records) {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (const auto& [label, r] : records) {
    // The keys must match those parse_window_state reads, or the next read yields no records.
    doc[label] = nlohmann::ordered_json{
        {"width", r.width},         {"height", r.height},   {"x", r.x},
        {"y", r.y},                 {"prev_x", r.prev_x},   {"prev_y", r.prev_y},
        {"maximized", r.maximized}, {"visible", r.visible}, {"decorated", r.decorated},
        {"fullscreen", r.fullscreen},
    };
  }
  // Labels must be valid UTF-8, as dump throws on anything else.
  return doc.dump();
}

bool shows_on_some_monitor(const WindowStateRecord& r, const std::vector<ScreenRect>& monitors) {
  // 64-bit sums keep a position near the integer limit plus a width from overflowing.
  const std::int64_t left = r.x;
  const std::int64_t top = r.y;
  const std::int64_t right = left + std::max<std::int64_t>(r.width, 1);
  const std::int64_t bottom = top + std::max<std::int64_t>(r.height, 1);
  for (const ScreenRect& m : monitors) {
    const std::int64_t mRight = std::int64_t{m.x} + m.width;
    const std::int64_t mBottom = std::int64_t{m.y} + m.height;
    // Edges that merely touch do not count. On a monitor from 0 to 1920, a window at x -800 and
    // 800 wide ends at 0 and is off it; at 801 wide, one column shows.
    if (left < mRight && right > m.x && top < mBottom && bottom > m.y) return true;
  }
  return false;
}

bool restorable(const WindowStateRecord& r, const std::vector<ScreenRect>& monitors) {
  // Zero sizes are refused here, since the check above treats them as one pixel.
  return r.visible && r.width > 0 && r.height > 0 && shows_on_some_monitor(r, monitors);
}

}  // namespace kiv::platform
