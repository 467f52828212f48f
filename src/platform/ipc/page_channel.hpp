#pragma once
// The transport on one webview: a script-message handler with replies on
// the webview's own content manager (so every message is known to come from
// this window's page), the bootstrap and link-click scripts, the answers
// (as replies, or evaluated when long) and the events evaluated in the
// page. Counts page loads, so that answers meant for a page that has since
// been replaced are dropped. GUI thread only.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "config/permissions/resolved_acl.hpp"
#include "base/gobject_ptr.hpp"
#include "platform/ipc/answer_budget.hpp"
#include "platform/ipc/message_codec.hpp"

namespace kiv::platform::ipc {

struct ScriptMessageReplyDeleter {
  void operator()(WebKitScriptMessageReply* r) const { webkit_script_message_reply_unref(r); }
};
using ScriptMessageReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ScriptMessageReplyDeleter>;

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

  // Answers call `id` of the page of `generation` with `arguments`
  // (settle_arguments()). A short answer goes back as the reply to the
  // page's message; a long one runs as a settle script, and the `held` bytes
  // it took from the answer budget go back once the page has run it. An
  // answer for a page that is gone is dropped.
  void answer(std::uint64_t generation, std::uint64_t id, const std::string& arguments, std::size_t held);

  // The current page's presence; it ends when the page goes.
  PagePresencePtr presence() const { return presence_; }

  // The budget of this webview's answers in flight, across its page loads.
  const std::shared_ptr<AnswerBudget>& answer_budget() const { return budget_; }

  // Local when the webview's current address is on the program's own scheme.
  config::ExecutionOrigin origin() const;

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  // Runs a settle script; gives the held bytes back once it has run.
  void run_settle(const std::string& script, std::size_t held) const;
  // Ends every reply still held (the page they belong to is gone).
  void drop_replies();
  // The page went: a new generation begins.
  void page_gone();
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);

  WebKitWebView* view_;
  WebKitUserContentManager* content_;
  std::string label_;
  ChannelCallbacks callbacks_;
  std::uint64_t generation_ = 0;
  std::shared_ptr<PagePresence> presence_ = std::make_shared<PagePresence>();
  std::shared_ptr<AnswerBudget> budget_ = std::make_shared<AnswerBudget>();
  // The current page's messages not yet answered, by call id.
  struct HeldReply {
    ScriptMessageReplyPtr reply;
    GObjectPtr<JSCContext> context;
  };
  std::map<std::uint64_t, HeldReply> replies_;
};

}  // namespace kiv::platform::ipc
