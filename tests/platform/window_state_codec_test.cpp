#include <gtest/gtest.h>

#include "platform/window_state_codec.hpp"

namespace kiv::platform {
namespace {

TEST(WindowStateCodec, RoundTripsRecordsInFieldOrder) {
  WindowStateRecords records;
  records["main"] = {1280, 800, 10, 20, 5, 6, false, true, true, false};
  records["window-w0000000000000000"] = {900, 600, -50, 0, 0, 0, true, true, false, true};
  const std::string text = serialize_window_state(records);
  EXPECT_EQ(text.substr(0, text.find('}') + 1),
            R"({"main":{"width":1280,"height":800,"x":10,"y":20,"prev_x":5,"prev_y":6,)"
            R"("maximized":false,"visible":true,"decorated":true,"fullscreen":false})");
  EXPECT_EQ(parse_window_state(text), records);
}

TEST(WindowStateCodec, MalformedTextMeansNoRecords) {
  const char* good =
      R"("width":1,"height":2,"x":3,"y":4,"prev_x":5,"prev_y":6,"maximized":false,"visible":true,"decorated":true,"fullscreen":false)";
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
  };
  for (const auto& text : bad) EXPECT_TRUE(parse_window_state(text).empty()) << text;
  EXPECT_EQ(parse_window_state(std::string(R"({"main":{)") + good + "}}").size(), 1u);
  EXPECT_TRUE(parse_window_state("{}").empty());
}

TEST(WindowStateCodec, RestoresOnlyVisibleWindowsOnSomeMonitor) {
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

}  // namespace
}  // namespace kiv::platform
