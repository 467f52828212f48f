#pragma once
// What a page may post: the size of one message, and the bytes of its
// messages the program holds at once (taken but not yet done with: read,
// and for a write, written), bounded per page as its answers are.

#include <algorithm>
#include <cstddef>
#include <string>

#include "config/build_values.hpp"

namespace kiv::platform::ipc {

// The largest bytes body of a call: a file the program could open again.
inline constexpr std::size_t kMaxBodyBytes = config::build_values::kReadMaxBytes;
// The largest message: the largest body in base64, with room for the rest
// of the call around it.
inline constexpr std::size_t kMaxMessageBytes = (kMaxBodyBytes + 2) / 3 * 4 + (64u << 10);
// Bytes of messages one page may have held at once. An empty budget admits
// any message up to the largest, and a small one is always admitted.
inline constexpr std::size_t kMessageBytesInFlight = std::max<std::size_t>(128u << 20, kMaxMessageBytes);
// A message this small is read as it arrives when none of its page's is
// still being read: it costs less than handing it on.
inline constexpr std::size_t kSmallMessageBytes = 4 * 1024;

// The failure a page receives for a message larger than kMaxMessageBytes.
std::string message_too_large_text();
// The failure a page receives for a message not taken because its earlier
// ones fill the budget.
std::string message_refused_text();

}  // namespace kiv::platform::ipc
