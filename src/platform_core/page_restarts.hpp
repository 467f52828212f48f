#pragma once
// What happens when a window's web process ends on its own (a crash, an
// out-of-memory kill): the user is told what was lost and the page is loaded
// again, with the window's file if it had one. A page that stops again soon
// after such a reload is not loaded a third time: its window closes after
// the message, so that a page that always crashes cannot loop.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kiv::platform {

inline constexpr const char* kPageStoppedTitle = "Page Stopped";

class PageRestarts {
 public:
  using Clock = std::chrono::steady_clock;
  explicit PageRestarts(Clock::duration calm = std::chrono::seconds(60)) : calm_(calm) {}

  // Whether the window's page is to be loaded again after stopping at
  // `now`: no when the last reload was less than the calm period ago.
  bool reload(const std::string& label, Clock::time_point now);
  void forget(std::string_view label);

 private:
  Clock::duration calm_;
  std::map<std::string, Clock::time_point, std::less<>> lastReload_;
};

// The message: the page stopped, unsaved changes are lost, and what comes
// next (the file opened again as last saved, a new diagram, or the close).
std::string page_stopped_message(const std::optional<std::string>& file, bool reloads);

}  // namespace kiv::platform
