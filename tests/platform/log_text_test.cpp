// A page's text in the program's log stays on its line.
#include <gtest/gtest.h>

#include <string>

#include "platform_core/log_text.hpp"

namespace kiv::platform {
namespace {

TEST(LogText, EscapesControlCharactersAndBackslashesAndKeepsTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text: /home/u/a b#.kiv", "plain text: /home/u/a b#.kiv"},
      {"x\nkiv-strovo-CRITICAL **: forged", "x\\nkiv-strovo-CRITICAL **: forged"},
      {"\r\t", "\\r\\t"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
      // An escape written by the page is not taken for one of ours.
      {"already \\n escaped", "already \\\\n escaped"},
      // U+0085 (next line) is a control character; other letters stay.
      {"\xc2\x85next", "\\xc2\\x85next"},
      {"Gr\xc3\xb6\xc3\x9f"
       "e \xe2\x82\xac \xc2\xa0",
       "Gr\xc3\xb6\xc3\x9f"
       "e \xe2\x82\xac \xc2\xa0"},
      {"", ""},
  };
  for (const auto& [text, logged] : cases) EXPECT_EQ(log_text(text), logged);
}

}  // namespace
}  // namespace kiv::platform
