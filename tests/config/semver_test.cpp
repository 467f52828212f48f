/*
 * Pins down how versions are parsed, printed and ordered. One version is read into its fields and
 * printed back, a table sets accepted texts against refused ones, and an ascending list is
 * compared neighbour by neighbour in both directions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "config/semver.hpp"

namespace kiv::config {
namespace {

TEST(SemVer, ParsesTheProgramsVersion) {
  const auto v = parse_semver("0.4.6");
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, (SemVer{0, 4, 6, {}, {}}));
  EXPECT_EQ(to_string(*v), "0.4.6");
}

TEST(SemVer, AcceptsAndRefusesByTheGrammar) {
  struct Case {
    const char* text;
    bool valid;
  };
  // The last entry starts with 2^64, one more than 64 unsigned bits hold, so overflow must be
  // refused, not wrapped.
  const std::vector<Case> cases = {
      {"1.2.3", true},       {"1.0.0-alpha.1", true}, {"1.0.0+build.5", true},
      {"1.0.0-rc.1+x", true}, {"0.4", false},         {"01.2.3", false},
      {"1.2.3-", false},     {"1.2.3+", false},       {"1.2.3-01", false},
      {"1.2.3.4", false},    {"v1.2.3", false},       {"", false},
      {"1.2.-3", false},     {"1.2.3-a..b", false},   {"18446744073709551616.0.0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_semver(c.text).has_value(), c.valid) << c.text;
}

TEST(SemVer, OrdersByPrecedence) {
  // Numeric parts compare as numbers, so beta.2 precedes beta.11, and they rank below words, so
  // alpha.1 precedes alpha.beta.
  const std::vector<const char*> ascending = {
      "0.4.6",         "0.4.7",        "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
      "1.0.0-beta",    "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",  "1.0.0",
      "1.0.1",         "1.10.0",       "2.0.0",
  };
  for (size_t i = 0; i + 1 < ascending.size(); ++i) {
    const auto a = parse_semver(ascending[i]);
    const auto b = parse_semver(ascending[i + 1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(compare_precedence(*a, *b), std::strong_ordering::less)
        << ascending[i] << " < " << ascending[i + 1];
    EXPECT_EQ(compare_precedence(*b, *a), std::strong_ordering::greater);
  }
  // Build text does not count towards precedence.
  EXPECT_EQ(compare_precedence(*parse_semver("1.0.0+a"), *parse_semver("1.0.0+b")),
            std::strong_ordering::equal);
}

}  // namespace
}  // namespace kiv::config
