#pragma once
// The transport on one webview: a script-message handler on the webview's
// own content manager (so every message is known to come from this window's
// page), the bootstrap and link-click scripts, and the evaluation of answers
// and events in the page. Counts page loads, so that answers meant for a
// page that has since been replaced are dropped. GUI thread only.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "config/permissions/resolved_acl.hpp"
#include "platform/ipc/answer_budget.hpp"
#include "platform/ipc/message_codec.hpp"

namespace kiv::platform::ipc {

struct ChannelCallbacks {
  // One well-formed call from the current page.
  std::function<void(PageCall&&, std::uint64_t generation, config::ExecutionOrigin origin)> call;
  // The page went away: replaced by a new load, or its web process ended.
  std::function<void()> pageGone;
};

class PageChannel {
 public:
  PageChannel(WebKitWebView* view, std::string label, ChannelCallbacks callbacks);
  ~PageChannel();
  PageChannel(const PageChannel&) = delete;
  PageChannel& operator=(const PageChannel&) = delete;

  // Increases with every page that commits in the webview.
  std::uint64_t generation() const { return generation_; }

  // Runs `script` in the page when `generation` is still the current one.
  void evaluate(std::uint64_t generation, const std::string& script) const;

  // Runs an answer's settle script like evaluate; the `held` bytes it took
  // from the answer budget go back once the page has run it, or at once
  // when the page is gone.
  void run_answer(std::uint64_t generation, const std::string& script, std::size_t held) const;

  // The budget of this webview's answers in flight, across its page loads.
  const std::shared_ptr<AnswerBudget>& answer_budget() const { return budget_; }

  // Local when the webview's current address is on the program's own scheme.
  config::ExecutionOrigin origin() const;

 private:
  static void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);

  WebKitWebView* view_;
  WebKitUserContentManager* content_;
  std::string label_;
  ChannelCallbacks callbacks_;
  std::uint64_t generation_ = 0;
  std::shared_ptr<AnswerBudget> budget_ = std::make_shared<AnswerBudget>();
};

}  // namespace kiv::platform::ipc
