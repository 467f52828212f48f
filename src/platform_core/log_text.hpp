#pragma once
// Text from a page on its way into the program's log. A page's text may
// hold line breaks and other control characters, with which it could lay
// lines of its own into the log (a forged warning, say); escaped, it stays
// on its one line.

#include <string>
#include <string_view>

namespace kiv::platform {

// The text with every control character (U+0000 to U+001F, U+007F, and
// U+0080 to U+009F written in UTF-8) escaped as "\n", "\r", "\t" or "\xNN"
// byte by byte, and every backslash doubled, so that the escapes cannot be
// forged either. Nothing else changes.
std::string log_text(std::string_view text);

}  // namespace kiv::platform
