#pragma once
// The answer of one page call and the responder that gives it exactly once.

#include <atomic>
#include <functional>
#include <string>

#include "platform_core/ipc/invocation.hpp"

namespace kiv::platform::ipc {

struct Answer {
  enum class Kind { Value, Bytes, Failure };
  Kind kind = Kind::Value;
  nlohmann::json value;  // Value
  Bytes bytes;           // Bytes
  std::string failure;   // Failure: the text the page receives as a string

  static Answer of_value(nlohmann::json v) { return {Kind::Value, std::move(v), {}, {}}; }
  static Answer of_bytes(Bytes b) { return {Kind::Bytes, nullptr, std::move(b), {}}; }
  static Answer of_failure(std::string text) { return {Kind::Failure, nullptr, {}, std::move(text)}; }
};

// The text a page receives when a call ends without an answer, so that its
// promise never waits forever.
inline constexpr const char* kDroppedCallText = "internal error: the command ended without an answer";

// Hands the first answer to `sink` and ignores every later one. A responder
// that goes away unanswered answers kDroppedCallText.
class OnceResponder final : public Responder {
 public:
  using Sink = std::function<void(Answer)>;
  explicit OnceResponder(Sink sink) : sink_(std::move(sink)) {}
  ~OnceResponder() override { give(Answer::of_failure(kDroppedCallText)); }

  void resolve(nlohmann::json value) override { give(Answer::of_value(std::move(value))); }
  void resolve_bytes(Bytes bytes) override { give(Answer::of_bytes(std::move(bytes))); }
  void reject(std::string message) override { give(Answer::of_failure(std::move(message))); }

 private:
  void give(Answer answer) {
    if (done_.exchange(true)) return;
    if (sink_) sink_(std::move(answer));
  }

  std::atomic<bool> done_{false};
  Sink sink_;
};

}  // namespace kiv::platform::ipc
