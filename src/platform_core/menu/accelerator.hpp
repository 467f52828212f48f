#pragma once
// Reads accelerator texts such as "CmdOrCtrl+Shift+S": modifiers first, then
// one key, joined by "+", letter case ignored. CmdOrCtrl (or
// CommandOrControl, Ctrl, Control) is the Control key; Shift is Shift. The key
// is a letter, a digit, "-", "\" or "=". Anything else is unreadable.

#include <optional>
#include <string_view>

namespace kiv::platform {

struct Accelerator {
  char key = 0;  // lower-case letter, digit, '-', '\\' or '='
  bool control = false;
  bool shift = false;
  bool operator==(const Accelerator&) const = default;
};

std::optional<Accelerator> parse_accelerator(std::string_view text);

}  // namespace kiv::platform
