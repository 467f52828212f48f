#pragma once
// Bounds the bytes of answers that a page has been sent but not yet taken
// in: a page that makes calls faster than it takes their answers (thousands
// of large reads left unawaited) would otherwise make the program hold them
// all. Any thread.

#include <atomic>
#include <cstddef>
#include <string>

#include "platform/ipc/responder.hpp"

namespace kiv::platform::ipc {

// Bytes of answers one page may have on their way at once.
inline constexpr std::size_t kAnswerBytesInFlight = 64u << 20;

class AnswerBudget {
 public:
  explicit AnswerBudget(std::size_t limit = kAnswerBytesInFlight) : limit_(limit) {}

  // Takes `bytes` when they fit beside what is held, and always when nothing
  // is held, so that no single answer is refused for its size alone.
  bool take(std::size_t bytes);
  // Takes them whatever is held (a short refusal must still go out).
  void take_anyway(std::size_t bytes) { held_.fetch_add(bytes); }
  void give_back(std::size_t bytes) { held_.fetch_sub(bytes); }
  std::size_t held() const { return held_.load(); }

 private:
  const std::size_t limit_;
  std::atomic<std::size_t> held_{0};
};

// The failure a page receives in place of an answer that did not fit.
std::string answer_refused_text();

struct BudgetedAnswer {
  std::string arguments;  // settle_arguments() of what the page receives
  std::size_t held;       // taken from the budget; given back once delivered
};

// The answer when it fits the budget, else a refusal with
// answer_refused_text().
BudgetedAnswer budgeted_answer(AnswerBudget& budget, const Answer& answer);

}  // namespace kiv::platform::ipc
