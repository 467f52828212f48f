/*
 * Escapes in one pass over the bytes, looking one byte ahead to catch control characters that
 * UTF-8 writes in two. Other bytes from 0x80 up are copied as they are.
 */
#include "platform_core/log_text.hpp"

#include <cstdio>

namespace kiv::platform {
namespace {

void append_hex(std::string& out, unsigned char byte) {
  // Room for four characters and the terminator: 0x1b becomes \x1b.
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
  out += escaped;
}

}  // namespace

std::string log_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Past the end this is 0, which fails the range test below, so a trailing 0xc2 is copied
    // unchanged.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      append_hex(out, byte);
    } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
      // A control character of the second range, as its two bytes.
      append_hex(out, byte);
      append_hex(out, next);
      // Skips the second byte, already written: U+0085 comes out once, as \xc2\x85.
      ++i;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

}  // namespace kiv::platform
