#pragma once
// Whether a window's page still responds. The engine counts a web process
// unresponsive only after input that it did not answer, so a page that
// hangs while nobody touches it would pass for responsive: the shell also
// asks the page itself for a sign of life, and a page that leaves such a
// request unanswered for longer than a limit does not respond.

#include <webkit2/webkit2.h>

#include <chrono>
#include <memory>
#include <optional>

namespace kiv::platform {

class PageResponsiveness {
 public:
  using Clock = std::chrono::steady_clock;
  PageResponsiveness(WebKitWebView* view, Clock::duration limit) : view_(view), limit_(limit) {}
  PageResponsiveness(const PageResponsiveness&) = delete;
  PageResponsiveness& operator=(const PageResponsiveness&) = delete;

  // GUI thread. Sends the page a request for a sign of life unless one is
  // still on its way, and answers whether the page responds: the engine
  // counts it responsive and it has not left a request unanswered for
  // longer than the limit.
  bool check();

 private:
  struct Probe {
    std::optional<Clock::time_point> sentAt;
  };
  static void on_answer(GObject* view, GAsyncResult* result, gpointer probe);

  WebKitWebView* view_;
  Clock::duration limit_;
  std::shared_ptr<Probe> probe_ = std::make_shared<Probe>();
};

}  // namespace kiv::platform
