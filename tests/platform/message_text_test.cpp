// What a native message dialog shows of a page's text.
#include <gtest/gtest.h>

#include <string>

#include "platform_core/services/message_text.hpp"

namespace kiv::platform {
namespace {

const std::string kEllipsis = "\u2026";

std::string lines(std::size_t count) {
  std::string text;
  for (std::size_t i = 1; i <= count; ++i) text += "line " + std::to_string(i) + (i < count ? "\n" : "");
  return text;
}

TEST(MessageText, NormalTextsShowAsTheyAre) {
  for (const std::string& text : {std::string("Could not open \"a.kiv\":\n\nbad"), std::string(kShownMessageBytes, 'x'),
                                  lines(kShownMessageLines), std::string(), std::string("50% done.kiv")}) {
    EXPECT_EQ(shown_message_text(text), text);
  }
}

TEST(MessageText, LongTextsAreCutWhereTheyPassABound) {
  const std::string twentyMegabytes(20u << 20, 'y');
  EXPECT_EQ(shown_message_text(twentyMegabytes), std::string(kShownMessageBytes, 'y') + kEllipsis);
  // The line past the bound goes, with the line feed before it.
  const std::string many = lines(kShownMessageLines + 500);
  EXPECT_EQ(shown_message_text(many), lines(kShownMessageLines) + kEllipsis);
  // A character that crosses the byte bound is left out whole.
  const std::string umlauts = std::string(kShownMessageBytes - 1, 'a') + "\u00fc\u00fc";
  EXPECT_EQ(shown_message_text(umlauts), std::string(kShownMessageBytes - 1, 'a') + kEllipsis);
}

}  // namespace
}  // namespace kiv::platform
