#include "platform_core/services/message_text.hpp"

namespace kiv::platform {

std::string shown_message_text(std::string_view text) {
  std::size_t end = 0;
  std::size_t lines = 1;
  while (end < text.size() && end < kShownMessageBytes) {
    if (text[end] == '\n' && ++lines > kShownMessageLines) break;
    ++end;
  }
  if (end == text.size()) return std::string(text);
  // Back to the first byte of a character: continuation bytes are 10xxxxxx.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  std::string shown(text.substr(0, end));
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == ' ')) shown.pop_back();
  return shown + "\u2026";
}

}  // namespace kiv::platform
