/*
 * Charges each answer's script to the page's budget and swaps one that does not fit for a short
 * failure, which is charged regardless. The returned size is what must later be given back.
 */
#include "platform/ipc/answer_budget.hpp"

#include "platform/ipc/message_codec.hpp"

namespace kiv::platform::ipc {

bool AnswerBudget::take(std::size_t bytes) {
  std::size_t held = held_.load();
  for (;;) {
    // Written as a subtraction so that the sum cannot overflow. With a limit of 100 and 70 held,
    // 30 fits and 31 does not.
    if (held != 0 && (bytes > limit_ || held > limit_ - bytes)) return false;
    // A failed exchange reloads held, so the test is repeated on the current value.
    if (held_.compare_exchange_weak(held, held + bytes)) return true;
  }
}

std::string answer_refused_text() {
  return "answer not delivered: the page has not yet taken " + std::to_string(kAnswerBytesInFlight >> 20) +
         " MiB of earlier answers";
}

BudgetedScript budgeted_settle_script(AnswerBudget& budget, std::uint64_t id, const Answer& answer) {
  std::string script = settle_script(id, answer);
  std::size_t size = script.size();
  if (!budget.take(size)) {
    script = settle_script(id, Answer::of_failure(answer_refused_text()));
    size = script.size();
    budget.take_anyway(size);
  }
  return {std::move(script), size};
}

}  // namespace kiv::platform::ipc
