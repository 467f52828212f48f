// The reader of JSON from outside the process and its bound on nesting.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/bounded_json.hpp"

namespace kiv::config {
namespace {

std::string arrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

std::string objects(std::size_t levels) {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += R"({"a":)";
  text += "1";
  return text + std::string(levels, '}');
}

TEST(BoundedJson, ReadsUpToTheLimitAndRefusesDeeper) {
  const std::string tooDeep = "nested deeper than 256 levels";
  const struct {
    std::string text;
    std::string error;  // empty: read
  } cases[] = {
      {"", "not JSON"},
      {"{\"a\":", "not JSON"},
      {"[1,]", "not JSON"},
      {"17", ""},
      {R"({"version":"1.0.0"})", ""},
      {arrays(kMaxJsonNesting), ""},
      {objects(kMaxJsonNesting), ""},
      {R"({"a":1,"b":)" + arrays(kMaxJsonNesting - 1) + "}", ""},
      {arrays(kMaxJsonNesting + 1), tooDeep},
      {objects(kMaxJsonNesting + 1), tooDeep},
      // A deep member among valid ones, as an unknown key of a manifest.
      {R"({"version":"1.0.0","url":"https://a.example/x","signature":"s","x":)" + arrays(150000) + "}", tooDeep},
      {objects(150000), tooDeep},
      // Broken after the depth: not JSON, whatever the depth.
      {arrays(100000) + ",", "not JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60) + " (" + std::to_string(c.text.size()) + " bytes)");
    auto read = read_bounded_json(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(read) << read.error();
      // What was read can be copied, compared and written again.
      const nlohmann::json copy = read.value();
      EXPECT_EQ(copy, read.value());
      EXPECT_EQ(nlohmann::json::parse(copy.dump()), read.value());
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace kiv::config
