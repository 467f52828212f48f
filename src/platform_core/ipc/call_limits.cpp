/*
 * Words the two refusals from the limit constants, so texts and limits change together.
 */
#include "platform_core/ipc/call_limits.hpp"

namespace kiv::platform::ipc {
namespace {

// Rounds up so that a limit is not understated: 1048577 bytes reads as 2 MiB.
std::string mib(std::size_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB"; }

}  // namespace

std::string message_too_large_text() {
  return "call not taken: its message is larger than " + mib(kMaxMessageBytes) +
         ", the most one call may carry (a file of " + mib(kMaxBodyBytes) + ")";
}

std::string message_refused_text() {
  return "call not taken: the window's earlier calls still hold " + mib(kMessageBytesInFlight) +
         ", the most that may wait";
}

}  // namespace kiv::platform::ipc
