#pragma once
// What a native message dialog lays out of a page's text. GTK lays out a
// label in time that grows with its length, on the GUI thread that every
// window shares, so a text of megabytes would freeze them all.

#include <cstddef>
#include <string>
#include <string_view>

namespace kiv::platform {

// Texts up to this size, and of up to this many lines, are shown as they are.
inline constexpr std::size_t kShownMessageBytes = 2048;
inline constexpr std::size_t kShownMessageLines = 30;

// The text as it is when it is within both bounds; otherwise its beginning
// up to the first bound it meets, cut at a character's boundary, followed by
// "…". The text is valid UTF-8 (it came through the JSON reader).
std::string shown_message_text(std::string_view text);

}  // namespace kiv::platform
