/*
 * Cuts the text at each plus sign, lower-cases the piece and takes it as a modifier or as the key.
 * "CmdOrCtrl+Shift+S" sets control, then shift, then key 's'.
 */
#include "platform_core/menu/accelerator.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace kiv::platform {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool readable_key(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '\\' || c == '=';
}

}  // namespace

std::optional<Accelerator> parse_accelerator(std::string_view text) {
  Accelerator out;
  bool haveKey = false;
  std::size_t start = 0;
  // Equality is let in so that an empty last piece is still examined: "Ctrl+" has size 5, the
  // second round starts at 5, and its empty token is refused.
  while (start <= text.size()) {
    std::size_t end = text.find('+', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string token = lower(text.substr(start, end - start));
    if (haveKey) return std::nullopt;  // the key must come last
    if (token == "cmdorctrl" || token == "commandorcontrol" || token == "ctrl" || token == "control") {
      // Repeats are harmless, so "Ctrl+Control+S" reads the same as "Ctrl+S".
      out.control = true;
    } else if (token == "shift") {
      out.shift = true;
    } else if (token.size() == 1 && readable_key(token[0])) {
      out.key = token[0];
      haveKey = true;
    } else {
      return std::nullopt;
    }
    start = end + 1;
  }
  // Modifiers alone, such as "Ctrl+Shift", get this far without a key.
  if (!haveKey) return std::nullopt;
  return out;
}

}  // namespace kiv::platform
