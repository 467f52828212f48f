#pragma once
// The transport on one webview: a script-message handler with replies on
// the webview's own content manager (so every message is known to come from
// this window's page), the bootstrap and link-click scripts, the answers
// (as replies, or evaluated when long) and the events evaluated in the
// page. Counts page loads, so that answers meant for a page that has since
// been replaced are dropped. A message is measured before it is copied out
// of the engine and refused unread when too large or when its page's
// earlier messages fill their budget; the rest are read in order, the large
// ones on a worker (MessageReader). GUI thread only.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/gobject_ptr.hpp"
#include "config/permissions/resolved_acl.hpp"
#include "platform_core/ipc/answer_budget.hpp"
#include "platform_core/ipc/call_limits.hpp"
#include "platform_core/ipc/message_codec.hpp"
#include "platform_core/ipc/message_reader.hpp"

namespace kiv::platform::ipc {

struct ScriptMessageReplyDeleter {
  void operator()(WebKitScriptMessageReply* r) const { webkit_script_message_reply_unref(r); }
};
using ScriptMessageReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ScriptMessageReplyDeleter>;

// The page that posted a call, as it was when the message came: a call read
// after its page has gone still belongs to that page.
struct CallSource {
  std::uint64_t generation = 0;
  config::ExecutionOrigin origin = config::ExecutionOrigin::local();
  PagePresencePtr page;
};

struct ChannelCallbacks {
  // One well-formed call, in the order its page posted it.
  std::function<void(PageCall&&, CallSource&&)> call;
  // The page went away: replaced by a new load, or its web process ended.
  std::function<void()> pageGone;
  // Runs the reading of large messages on a worker; any thread.
  MessageReader::Spawn readOnWorker;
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

  // Answers call `id` of the page of `generation`. A short answer goes back
  // as the reply to the page's message; a long one runs as its settle
  // script, and the bytes it took from the answer budget go back once the
  // page has run it. An answer for a page that is gone is dropped.
  void answer(std::uint64_t generation, std::uint64_t id, const BudgetedAnswer& answer);

  // The current page's presence; it ends when the page goes.
  PagePresencePtr presence() const { return presence_; }

  // The budget of this webview's answers in flight, across its page loads.
  const std::shared_ptr<AnswerBudget>& answer_budget() const { return budget_; }

  // Local when the webview's current address is on the program's own scheme.
  config::ExecutionOrigin origin() const;

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  // Answers a message not taken with `text` when its call id can be read
  // from its first characters; whether it answered.
  bool refuse_unread(JSCValue* value, WebKitScriptMessageReply* reply, const std::string& text) const;
  // A message read: its call goes on, or its refusal is answered.
  void on_read(ReadMessage&& read);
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
  // The bytes of messages taken and not yet done with, across page loads.
  std::shared_ptr<AnswerBudget> messages_ = std::make_shared<AnswerBudget>(kMessageBytesInFlight);
  // The messages taken and not yet read, by ticket: their page, and their
  // reply while that page is there.
  struct Arrival {
    CallSource source;
    std::optional<HeldReply> reply;
  };
  std::map<std::uint64_t, Arrival> arrivals_;
  std::uint64_t nextTicket_ = 0;
  // Last, so that it goes first: no read message is delivered to a channel
  // being taken apart.
  MessageReader reader_;
};

}  // namespace kiv::platform::ipc
