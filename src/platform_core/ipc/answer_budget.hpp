#pragma once
// Bounds the bytes of answers that a page has been sent but not yet taken
// in: a page that makes calls faster than it takes their answers (thousands
// of large reads left unawaited) would otherwise make the program hold them
// all. The bound is kept by admission before the work: a call whose answer
// may be large (a file read) reserves the answer's size first and is refused
// unread when that does not fit. Whatever a command answers once it has run
// is delivered, so no answer ever hides an effect. Any thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform_core/ipc/responder.hpp"

namespace kiv::platform::ipc {

// Bytes of answers one page may have on their way at once.
inline constexpr std::size_t kAnswerBytesInFlight = 64u << 20;
// An answer this small is always admitted: it goes back as the reply to the
// page's message, at once.
inline constexpr std::size_t kSmallAnswerBytes = 4 * 1024;

class AnswerBudget {
 public:
  explicit AnswerBudget(std::size_t limit = kAnswerBytesInFlight) : limit_(limit) {}

  // Takes `bytes` when they fit beside what is held, and always when nothing
  // is held, so that no single answer is refused for its size alone.
  bool take(std::size_t bytes);
  // Takes them whatever is held (an answer already made).
  void take_anyway(std::size_t bytes) { held_.fetch_add(bytes); }
  void give_back(std::size_t bytes) { held_.fetch_sub(bytes); }
  std::size_t held() const { return held_.load(); }

 private:
  const std::size_t limit_;
  std::atomic<std::size_t> held_{0};
};

// Room in a budget for an answer still to be made, given back when it goes.
class AnswerReservation {
 public:
  // Nothing when the bytes do not fit (AnswerBudget::take) and are more
  // than a small answer's.
  static std::optional<AnswerReservation> take(std::shared_ptr<AnswerBudget> budget, std::size_t bytes);
  AnswerReservation(AnswerReservation&& other) noexcept
      : budget_(std::move(other.budget_)), bytes_(std::exchange(other.bytes_, 0)) {}
  AnswerReservation& operator=(AnswerReservation&& other) noexcept {
    if (this != &other) {
      release();
      budget_ = std::move(other.budget_);
      bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
  }
  AnswerReservation(const AnswerReservation&) = delete;
  AnswerReservation& operator=(const AnswerReservation&) = delete;
  ~AnswerReservation() { release(); }

  // Holds `bytes` more, whatever is held beside them (what was admitted
  // turned out larger).
  void add(std::size_t bytes) {
    budget_->take_anyway(bytes);
    bytes_ += bytes;
  }

 private:
  AnswerReservation(std::shared_ptr<AnswerBudget> budget, std::size_t bytes)
      : budget_(std::move(budget)), bytes_(bytes) {}
  void release() {
    if (budget_) budget_->give_back(std::exchange(bytes_, 0));
    budget_.reset();
  }
  std::shared_ptr<AnswerBudget> budget_;
  std::size_t bytes_;
};

// The failure a page receives for a read not begun because the answers it
// has not yet taken fill its budget.
std::string answer_refused_text();

// The size of settle_arguments() of a bytes answer of `count` bytes.
std::size_t bytes_answer_size(std::size_t count);

struct BudgetedAnswer {
  // settle_arguments() of what the page receives; for an answer longer
  // than kSmallAnswerBytes its whole settle script instead, made where the
  // answer was made, so that the GUI thread only hands it on.
  std::string text;
  bool isScript = false;
  std::size_t held = 0;  // taken from the budget; given back once delivered
};

// The answer to call `id` as the page receives it, counted against the
// budget until it is delivered. Never refused: admission came before the
// command ran.
BudgetedAnswer budgeted_answer(AnswerBudget& budget, std::uint64_t id, const Answer& answer);

}  // namespace kiv::platform::ipc
