/*
 * Checks how window records become JSON text and come back, and how a record is judged against the
 * monitors. The first two tests feed text to the parser, where an empty map is the one sign of
 * refusal. The next two pass hand-made records and monitor rectangles to the geometry functions,
 * so they need no display. The last goes through a real temporary file, rewritten at sizes around
 * the limit.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform_core/window_state_codec.hpp"

namespace kiv::platform {
namespace {

TEST(WindowStateCodec, RoundTripsRecordsInFieldOrder) {
  WindowStateRecords records;
  // The initializers are positional: width, height, x, y, prev_x, prev_y, then maximized, visible,
  // decorated, fullscreen. Reordering the record's fields would silently change what these values
  // mean.
  records["main"] = {1280, 800, 10, 20, 5, 6, false, true, true, false};
  records["window-w0000000000000000"] = {900, 600, -50, 0, 0, 0, true, true, false, true};
  const std::string text = serialize_window_state(records);
  // Cutting after the first closing brace leaves the outer brace and the first record, so this
  // relies on "main" being written before "window-...".
  EXPECT_EQ(text.substr(0, text.find('}') + 1),
            R"({"main":{"width":1280,"height":800,"x":10,"y":20,"prev_x":5,"prev_y":6,)"
            R"("maximized":false,"visible":true,"decorated":true,"fullscreen":false})");
  EXPECT_EQ(parse_window_state(text), records);
}

TEST(WindowStateCodec, MalformedTextMeansNoRecords) {
  const char* good =
      R"("width":1,"height":2,"x":3,"y":4,"prev_x":5,"prev_y":6,"maximized":false,"visible":true,"decorated":true,"fullscreen":false)";
  // One bad record discards the good ones beside it, as the "other" entry shows. The x of
  // 3000000000 lies past the signed 32-bit maximum, 2147483647. The brackets in "deep" balance, so
  // that text is refused although its syntax is valid.
  const std::vector<std::string> bad = {
      "",
      "not json",
      "[]",
      "null",
      R"({"main": 5})",
      std::string(R"({"main":{)") + good + R"(}, "other": {"width": 1}})",
      R"({"main":{"width":-1,"height":2,"x":3,"y":4,"prev_x":5,"prev_y":6,"maximized":false,"visible":true,"decorated":true,"fullscreen":false}})",
      R"({"main":{"width":1,"height":2,"x":3000000000,"y":4,"prev_x":5,"prev_y":6,"maximized":false,"visible":true,"decorated":true,"fullscreen":false}})",
      R"({"main":{"width":1.5,"height":2,"x":3,"y":4,"prev_x":5,"prev_y":6,"maximized":false,"visible":true,"decorated":true,"fullscreen":false}})",
      R"({"main":{"width":1,"height":2,"x":3,"y":4,"prev_x":5,"prev_y":6,"maximized":"no","visible":true,"decorated":true,"fullscreen":false}})",
      std::string(R"({"main":{)") + good + R"(},"deep":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
  };
  for (const auto& text : bad) EXPECT_TRUE(parse_window_state(text).empty()) << text;
  // The shared fields parse when alone, so they cannot be what caused the refusals above.
  EXPECT_EQ(parse_window_state(std::string(R"({"main":{)") + good + "}}").size(), 1u);
  EXPECT_TRUE(parse_window_state("{}").empty());
}

TEST(WindowStateCodec, RestoresOnlyVisibleWindowsOnSomeMonitor) {
  // The monitors touch at x = 1920 and end at x = 3200. A window 800 wide at x = -700 reaches x =
  // 100 and still shows; at x = -900 it ends at -100 and does not.
  const std::vector<ScreenRect> monitors = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    WindowStateRecord record;
    bool restorable;
  };
  const std::vector<Case> cases = {
      {{800, 600, 100, 100, 0, 0, false, true, true, false}, true},
      {{800, 600, 2500, 500, 0, 0, false, true, true, false}, true},   // second monitor
      {{800, 600, -700, -500, 0, 0, false, true, true, false}, true},  // corner still shows
      {{800, 600, 5000, 100, 0, 0, false, true, true, false}, false},  // right of both
      {{800, 600, -900, 100, 0, 0, false, true, true, false}, false},  // left of both
      {{800, 600, 100, 100, 0, 0, false, false, true, false}, false},  // hidden
      {{0, 600, 100, 100, 0, 0, false, true, true, false}, false},     // no size
  };
  for (const auto& c : cases) {
    EXPECT_EQ(restorable(c.record, monitors), c.restorable) << c.record.x << "," << c.record.y;
  }
  EXPECT_FALSE(restorable(cases[0].record, {}));
}

TEST(WindowStateCodec, FitsTheAppliedSizeToTheMonitorUnderTheRecord) {
  const std::vector<ScreenRect> monitors = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  const WindowSize minimum{800, 500};
  const auto at = [](std::uint32_t width, std::uint32_t height, std::int32_t x, std::int32_t y) {
    return WindowStateRecord{width, height, x, y, 0, 0, false, true, true, false};
  };
  // The monitor with the largest overlap sets the limit: 2000 wide at x = 300 covers 1620 columns
  // of the first and 380 of the second, so the width becomes 1920. The minimum is applied over
  // that limit, hence 800x500 on a 640x480 screen.
  const struct {
    WindowStateRecord record;
    std::vector<ScreenRect> monitors;
    WindowSize size;
  } cases[] = {
      {at(900, 700, 100, 100), monitors, {900, 700}},
      {at(100000, 100000, 0, 0), monitors, {1920, 1080}},          // mostly over the first
      {at(4294967295u, 4294967295u, 0, 0), monitors, {1920, 1080}},  // the largest unsigned size
      {at(3000000000u, 3000000000u, 0, 0), monitors, {1920, 1080}},  // past the signed range
      {at(4000, 4000, 2000, 10), monitors, {1280, 1024}},           // on the second only
      {at(2000, 900, 300, 10), monitors, {1920, 900}},              // more on the first than the second
      {at(300, 200, 10, 10), monitors, {800, 500}},                 // kept at the minimum
      {at(5000, 5000, 0, 0), {{0, 0, 640, 480}}, {800, 500}},       // a screen below the minimum
      {at(4294967295u, 4294967295u, 0, 0), {}, {32767, 32767}},     // no monitor known
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fitted_size(c.record, c.monitors, minimum), c.size)
        << c.record.width << "x" << c.record.height << "+" << c.record.x << "+" << c.record.y;
  }
}

TEST(WindowStateCodec, AFileLargerThanItsLimitIsRefusedUnread) {
  char name[] = "/tmp/kiv-window-state-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string record =
      R"({"main":{"width":900,"height":700,"x":3,"y":4,"prev_x":5,"prev_y":6,"maximized":false,"visible":true,"decorated":true,"fullscreen":false}})";
  // The record, padded with white space to `size` bytes.
  const auto write = [&](std::size_t size) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is read. A size below the record's length would wrap the unsigned subtraction.
    std::ofstream(name, std::ios::binary | std::ios::trunc) << record << std::string(size - record.size(), ' ');
  };
  // Trailing white space is valid JSON, so only the length differs between these writes; exactly
  // the limit is still accepted.
  write(kMaxWindowStateBytes);
  EXPECT_EQ(read_window_state_file(name).size(), 1u);
  write(kMaxWindowStateBytes + 1);
  EXPECT_TRUE(read_window_state_file(name).empty());
  write(100 * kMaxWindowStateBytes);
  EXPECT_TRUE(read_window_state_file(name).empty());
  std::remove(name);
  EXPECT_TRUE(read_window_state_file(name).empty());  // missing
}

}  // namespace
}  // namespace kiv::platform
