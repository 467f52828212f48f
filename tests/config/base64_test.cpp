// The one Base64 decoder, for both of its readers: the update key and
// signature texts, and the bytes bodies that the page's btoa writes.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/base64.hpp"

namespace kiv::config {
namespace {

TEST(Base64, DecodesCanonicalTextAndNamesWhatIsWrongAndWhere) {
  const struct {
    const char* text;
    std::optional<std::string> decoded;  // or else `error`
    const char* error;
  } cases[] = {
      // Canonical text, as the packaging tool's signatures and btoa write it.
      {"", "", nullptr},
      {"Zg==", "f", nullptr},
      {"Zm8=", "fo", nullptr},
      {"Zm9v", "foo", nullptr},
      {"Zm9vYmFy", "foobar", nullptr},
      {"+/8=", "\xfb\xff", nullptr},
      {"AP8=", std::string("\x00\xff", 2), nullptr},
      {"S0lW", "KIV", nullptr},
      // Symbols outside the alphabet, and padding in the wrong place.
      {"Zm9v!A==", std::nullopt, "Invalid symbol 33, offset 4."},
      {"Zm 9v", std::nullopt, "Invalid symbol 32, offset 2."},
      {"S0l\n", std::nullopt, "Invalid symbol 10, offset 3."},
      {"S0l-", std::nullopt, "Invalid symbol 45, offset 3."},   // base64url is not taken
      {"Zg==Zg==", std::nullopt, "Invalid symbol 61, offset 2."},  // padding inside the text
      {"Z===", std::nullopt, "Invalid symbol 61, offset 1."},      // padding after one symbol
      {"S=lW", std::nullopt, "Invalid symbol 61, offset 1."},
      {"S0lW=", std::nullopt, "Invalid symbol 61, offset 4."},    // padding after a whole quad
      // Length and padding.
      {"Zm9vY", std::nullopt, "Invalid input length: 5"},
      {"Zg", std::nullopt, "Invalid padding"},
      {"Zg=", std::nullopt, "Invalid padding"},
      {"Zm8", std::nullopt, "Invalid padding"},
      {"S0l", std::nullopt, "Invalid padding"},
      // Unused bits set: no encoder writes these.
      {"Zh==", std::nullopt, "Invalid last symbol 104, offset 1."},
      {"Zm9=", std::nullopt, "Invalid last symbol 57, offset 2."},
      {"S0l=", std::nullopt, "Invalid last symbol 108, offset 2."},
  };
  for (const auto& c : cases) {
    auto out = decode_base64(c.text);
    if (c.decoded) {
      ASSERT_TRUE(out) << c.text << ": " << out.error();
      EXPECT_EQ(std::string(out.value().begin(), out.value().end()), *c.decoded) << c.text;
    } else {
      ASSERT_FALSE(out) << c.text;
      EXPECT_EQ(out.error(), c.error) << c.text;
    }
  }
}

}  // namespace
}  // namespace kiv::config
