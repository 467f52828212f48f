/*
 * Counts answer bytes in one atomic total, either by reservation before the work or when the
 * finished answer is turned into text.
 */
#include "platform_core/ipc/answer_budget.hpp"

#include "platform_core/ipc/message_codec.hpp"

namespace kiv::platform::ipc {

bool AnswerBudget::take(std::size_t bytes) {
  std::size_t held = held_.load();
  for (;;) {
    // Testing `bytes > limit_` first keeps the subtraction from wrapping. With a limit of 100 and
    // 60 held, 40 fits and 41 does not.
    if (held != 0 && (bytes > limit_ || held > limit_ - bytes)) return false;
    // A failed exchange reloads `held`, so the limit is tested again against the current total.
    if (held_.compare_exchange_weak(held, held + bytes)) return true;
  }
}

std::optional<AnswerReservation> AnswerReservation::take(std::shared_ptr<AnswerBudget> budget, std::size_t bytes) {
  if (bytes <= kSmallAnswerBytes) {
    budget->take_anyway(bytes);
  } else if (!budget->take(bytes)) {
    return std::nullopt;
  }
  return AnswerReservation(std::move(budget), bytes);
}

std::string answer_refused_text() {
  return "answer not delivered: the page has not yet taken " + std::to_string(kAnswerBytesInFlight >> 20) +
         " MiB of earlier answers";
}

// Base64 rounds up to whole groups of three: 4 bytes give 8 characters, 20 in all.
std::size_t bytes_answer_size(std::size_t count) {
  // "true," + the base64 text in quotes + ",true"
  return 5 + 2 + (count + 2) / 3 * 4 + 5;
}

BudgetedAnswer budgeted_answer(AnswerBudget& budget, std::uint64_t id, const Answer& answer) {
  BudgetedAnswer budgeted{settle_arguments(answer)};
  if (budgeted.text.size() > kSmallAnswerBytes) {
    budgeted.text = settle_script(id, budgeted.text);
    budgeted.isScript = true;
  }
  // Measured after any wrapping, so the amount given back covers the script too.
  budgeted.held = budgeted.text.size();
  budget.take_anyway(budgeted.held);
  return budgeted;
}

}  // namespace kiv::platform::ipc
