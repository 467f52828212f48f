/*
 * Decoding is one pass over the text: each symbol is looked up in a table built at compile time
 * and shifted six bits at a time into an accumulator, which yields three bytes after every fourth
 * symbol. Padding is only counted on the way. What remains of the last quad is judged after the
 * loop, so errors there surface only once all symbols have passed. Empty text decodes to an empty
 * vector.
 */
#include "config/base64.hpp"

#include <array>
#include <string>

namespace kiv::config {
namespace {

// Symbol values run from 0 to 63, so this marker cannot clash with one.
constexpr std::uint8_t kInvalid = 0xff;
constexpr char kPad = '=';

constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kInvalid);
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}
constexpr auto kTable = make_table();

Error invalid_symbol(std::size_t offset, unsigned char byte) {
  return Error{"Invalid symbol " + std::to_string(byte) + ", offset " + std::to_string(offset) + "."};
}

Error invalid_last_symbol(std::string_view text, std::size_t offset) {
  return Error{"Invalid last symbol " + std::to_string(static_cast<unsigned char>(text[offset])) +
               ", offset " + std::to_string(offset) + "."};
}

}  // namespace

Result<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  std::vector<std::uint8_t> out;
  // For accepted text this is the exact size or at most two bytes more, so the vector does not
  // grow again.
  out.reserve(text.size() / 4 * 3);

  std::uint32_t bits = 0;
  std::size_t symbols = 0;  // symbols (not padding) read so far
  std::size_t padding = 0;
  std::size_t firstPad = 0;
  std::size_t lastSymbolOffset = 0;

  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that bytes above 127 stay valid indexes into the 256-entry table.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == kPad) {
      // Padding may only follow two or three symbols of the last quad.
      if (padding == 0 && symbols % 4 < 2) return invalid_symbol(i, byte);
      if (padding == 0) firstPad = i;
      ++padding;
      continue;
    }
    // A symbol after padding: the padding was in the wrong place.
    if (padding > 0) return invalid_symbol(firstPad, kPad);
    const std::uint8_t value = kTable[byte];
    if (value == kInvalid) return invalid_symbol(i, byte);
    bits = (bits << 6) | value;
    ++symbols;
    lastSymbolOffset = i;
    if (symbols % 4 == 0) {
      out.push_back(static_cast<std::uint8_t>(bits >> 16));
      out.push_back(static_cast<std::uint8_t>(bits >> 8));
      out.push_back(static_cast<std::uint8_t>(bits));
      bits = 0;
    }
  }

  const std::size_t leftover = symbols % 4;
  if (leftover == 1) return Error{"Invalid input length: " + std::to_string(symbols)};
  // Canonical padding: the last quad is completed by exactly the padding it needs.
  if ((leftover + padding) % 4 != 0 || padding > 2) return Error{"Invalid padding"};
  if (leftover == 2) {
    // Two symbols carry 12 bits for one byte: "TQ==" gives 19 * 64 + 16 = 1232, whose low four
    // bits are zero, and 1232 >> 4 = 77. "TR==" leaves 1 there and is refused.
    if (bits & 0x0f) return invalid_last_symbol(text, lastSymbolOffset);
    out.push_back(static_cast<std::uint8_t>(bits >> 4));
  } else if (leftover == 3) {
    if (bits & 0x03) return invalid_last_symbol(text, lastSymbolOffset);
    out.push_back(static_cast<std::uint8_t>(bits >> 10));
    out.push_back(static_cast<std::uint8_t>(bits >> 2));
  }
  return out;
}

}  // namespace kiv::config
