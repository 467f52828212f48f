#pragma once
// Before the relaunch that an update needs, every window's page asks about
// its unsaved changes, one window at a time: the shell sends the window
// "update:relaunch-requested" with a ticket, and the page answers with
// `answer_relaunch`: first "asking" (it got the question), then "ready"
// (saved, or the user chose not to save) or "cancel" (a dismissal, or a save
// that did not finish). A window whose page does not take the question goes
// on without one. A page that does not take it in time, goes away while
// asking or stops responding stops the relaunch, so that no work is lost
// unasked. Once a page has taken the question, the wait for its answer has
// no limit of its own: it lasts while the user decides there (a save dialog
// may be open) and ends with the answer, the page or its responsiveness. A
// relaunch asked for while another one is asking is turned down at once
// rather than waiting for it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "platform_core/open_windows.hpp"
#include "platform_core/page_events.hpp"

namespace kiv::updates {

inline constexpr const char* kRelaunchRequestedEvent = "update:relaunch-requested";
inline constexpr const char* kRelaunchNoAnswerText =
    "A window did not answer whether to save its changes, so the update was not installed. "
    "It is still ready: choose \"Relaunch\" again.";

inline constexpr const char* kRelaunchUnresponsiveText =
    "A window stopped responding while it asked whether to save its changes, so the update was not installed. "
    "It is still ready: choose \"Relaunch\" again once the window responds or is closed.";
inline constexpr const char* kRelaunchBusyText =
    "The windows are already being asked about a relaunch for the update; answer their questions first.";

enum class RelaunchAnswer { Asking, Ready, Cancel };

// "asking", "ready" or "cancel".
std::optional<RelaunchAnswer> relaunch_answer_from(std::string_view text);

enum class RelaunchConsent {
  Given,     // every window is ready (or had nothing to ask)
  Refused,   // a window's question was dismissed or its save did not finish
  NoAnswer,  // a page did not take the question in time, or went away while asking
  Unresponsive,  // a page stopped responding while asking
  Busy,          // another sequence of questions is running
};

struct RelaunchTimings {
  // How long a page has to take the question ("asking").
  std::chrono::milliseconds acknowledge{5000};
  // How often the wait looks whether the asking page is still there.
  std::chrono::milliseconds poll{200};
};

class RelaunchQuestions {
 public:
  explicit RelaunchQuestions(RelaunchTimings timings = {}) : timings_(timings) {}

  // On a worker: asks the window `first` (the one whose page chose
  // "Relaunch"), then every other open window. One sequence at a time: a
  // call while another sequence runs answers Busy at once.
  RelaunchConsent ask_windows(platform::OpenWindows& windows, platform::PageEvents& pages, const std::string& first);

  // A page's answer for its own window's open question; any thread. Fails
  // when that window has no open question with this ticket.
  Status answer(const std::string& label, std::uint64_t ticket, RelaunchAnswer answer);

 private:
  RelaunchConsent ask_window(platform::OpenWindows& windows, platform::PageEvents& pages, const std::string& label);

  struct OpenQuestion {
    std::string label;
    std::uint64_t ticket = 0;
    bool taken = false;
    std::optional<bool> ready{};
  };

  const RelaunchTimings timings_;
  std::mutex mutex_;  // guards sequenceRunning_, open_ and nextTicket_
  bool sequenceRunning_ = false;
  std::condition_variable answered_;
  std::optional<OpenQuestion> open_;
  std::uint64_t nextTicket_ = 0;
};

}  // namespace kiv::updates
