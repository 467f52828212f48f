/*
 * Asks the open windows in turn whether the program may relaunch, blocking the calling worker
 * until the outcome is known. ask_windows walks the labels and stops at the first result other
 * than Given; ask_window posts one question in open_ and waits on answered_. answer fills in that
 * question and wakes the wait. mutex_ is released before each call to the GUI thread, so an answer
 * handled there can take it.
 */
#include "updates/relaunch_questions.hpp"

#include <algorithm>
#include <vector>

#include "platform_core/main_thread.hpp"

namespace kiv::updates {

std::optional<RelaunchAnswer> relaunch_answer_from(std::string_view text) {
  if (text == "asking") return RelaunchAnswer::Asking;
  if (text == "ready") return RelaunchAnswer::Ready;
  if (text == "cancel") return RelaunchAnswer::Cancel;
  return std::nullopt;
}

RelaunchConsent RelaunchQuestions::ask_windows(platform::OpenWindows& windows, platform::PageEvents& pages, const std::string& first) {
  {
    std::lock_guard lock(mutex_);
    if (sequenceRunning_) return RelaunchConsent::Busy;
    sequenceRunning_ = true;
  }
  // Clears the flag on every way out, so an early return cannot leave later calls answering Busy.
  // It is declared after the Busy check, so a rejected call never clears the running sequence's
  // flag.
  struct EndOfSequence {
    RelaunchQuestions& self;
    ~EndOfSequence() {
      std::lock_guard lock(self.mutex_);
      self.sequenceRunning_ = false;
    }
  } end{*this};
  std::vector<std::string> labels = platform::call_on_gui([&windows] { return windows.window_labels(); });
  // The window that chose "Relaunch" asks first; the others in label order.
  std::stable_partition(labels.begin(), labels.end(), [&first](const std::string& l) { return l == first; });
  for (const std::string& label : labels) {
    const RelaunchConsent consent = ask_window(windows, pages, label);
    if (consent != RelaunchConsent::Given) return consent;
  }
  return RelaunchConsent::Given;
}

RelaunchConsent RelaunchQuestions::ask_window(platform::OpenWindows& windows, platform::PageEvents& pages, const std::string& label) {
  std::uint64_t ticket = 0;
  {
    std::lock_guard lock(mutex_);
    ticket = ++nextTicket_;
    // The question is open before the event goes out, so an answer that arrives at once finds it.
    // A fresh ticket makes a late answer to an earlier question fail.
    open_ = OpenQuestion{label, ticket};
  }
  const auto close_question = [this] {
    std::lock_guard lock(mutex_);
    open_.reset();
  };
  // Sent together with the look at the page, so that the page asked is the
  // page that listens.
  const std::optional<std::uint64_t> page = platform::call_on_gui([&] {
    auto listening = windows.listening_page(label, kRelaunchRequestedEvent);
    if (listening) pages.emit_to(label, kRelaunchRequestedEvent, ticket);
    return listening;
  });
  // No page takes questions there (still starting, or its process ended):
  // it has no work of the user's to ask about.
  if (!page) {
    close_question();
    return RelaunchConsent::Given;
  }

  const auto takeBy = std::chrono::steady_clock::now() + timings_.acknowledge;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // open_ holds a value here because only this function resets it and one sequence runs at a
      // time. An "asking" answer leaves ready empty, so the wait goes on.
      answered_.wait_for(lock, timings_.poll, [this] { return open_->ready.has_value(); });
      if (open_->ready) {
        const bool ready = *open_->ready;
        open_.reset();
        return ready ? RelaunchConsent::Given : RelaunchConsent::Refused;
      }
      // By default, an untaken question ends at the first wake after 5000 ms, checked about every
      // 200 ms.
      if (!open_->taken && std::chrono::steady_clock::now() > takeBy) {
        open_.reset();
        return RelaunchConsent::NoAnswer;
      }
    }
    struct Look {
      bool open, samePage, responsive;
    };
    const Look look = platform::call_on_gui([&] {
      return Look{windows.has_window(label), windows.listening_page(label, kRelaunchRequestedEvent) == page,
                  windows.page_responsive(label)};
    });
    // A window closed meanwhile had its own close question.
    if (!look.open) {
      close_question();
      return RelaunchConsent::Given;
    }
    if (!look.samePage) {
      close_question();
      return RelaunchConsent::NoAnswer;
    }
    if (!look.responsive) {
      close_question();
      return RelaunchConsent::Unresponsive;
    }
  }
}

Status RelaunchQuestions::answer(const std::string& label, std::uint64_t ticket, RelaunchAnswer answer) {
  {
    std::lock_guard lock(mutex_);
    if (!open_ || open_->label != label || open_->ticket != ticket || open_->ready) {
      return Error{"no relaunch question is open for this window"};
    }
    // Each accepted answer marks the question taken, so "ready" also works without an earlier
    // "asking".
    open_->taken = true;
    if (answer != RelaunchAnswer::Asking) open_->ready = answer == RelaunchAnswer::Ready;
  }
  answered_.notify_all();
  return Status::ok();
}

}  // namespace kiv::updates
