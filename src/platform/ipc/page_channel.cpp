/*
 * Carries calls from a web page into the program and the answers back, with a byte budget on each
 * direction. on_message measures a posted string, files its reply object under a fresh ticket and
 * hands the text to the reader; on_read later trades the ticket for the parsed call, moves the
 * reply into replies_ under the page's own call id and passes the call on, and answer() looks it
 * up there. The generation number ties these steps to one page: page_gone raises it, and
 * evaluate() and answer() drop work that carries another number. The view and its content manager
 * are plain pointers here, so both must outlive the channel.
 */
#include "platform/ipc/page_channel.hpp"

#include "base/gobject_ptr.hpp"
#include "platform_core/app_uri.hpp"
#include "platform_core/ipc/page_scripts.hpp"
#include "platform_core/log_text.hpp"
#include "platform_core/main_thread.hpp"

namespace kiv::platform::ipc {
namespace {

// The constructor's signal name ends in the same word as its detail; change both together, or
// messages no longer reach on_message.
constexpr const char* kHandlerName = "kiv";

// The script runs before the page's own scripts and in the top frame only, so embedded frames do
// not get it. The manager keeps its own reference, which is why the local one is released.
void add_script(WebKitUserContentManager* content, const std::string& source) {
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

// A short answer as the reply carries it: the settle arguments as a JSON list.
std::string reply_record(std::string_view arguments) {
  // Two extra bytes for the brackets: the 3 bytes "1,2" become the 5 bytes "[1,2]".
  std::string record;
  record.reserve(arguments.size() + 2);
  return record.append("[").append(arguments).append("]");
}

// A string's length in UTF-16 code units, read without copying it; each
// unit takes at least one byte of its UTF-8 copy.
std::size_t string_length(JSCValue* value) {
  // A length that is missing, not a number, NaN or negative counts as 0. The caller's second test,
  // on the byte size after the copy, then decides.
  auto length = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(value, "length"));
  if (!length || !jsc_value_is_number(length.get())) return 0;
  const double units = jsc_value_to_double(length.get());
  return units > 0 ? static_cast<std::size_t>(units) : 0;
}

// Enough of a message to hold its call id, which the page writes first.
constexpr int kIdPrefix = 64;

// Hands the page's reply its answer.
void return_record(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& record) {
  // The reply does not take over this reference, so it is released here.
  JSCValue* value = jsc_value_new_string(context, record.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

std::string failure_record(const std::string& text) {
  return reply_record(settle_arguments(Answer::of_failure(text)));
}

}  // namespace

PageChannel::PageChannel(WebKitWebView* view, std::string label, ChannelCallbacks callbacks)
    : view_(view),
      content_(webkit_web_view_get_user_content_manager(view)),
      label_(std::move(label)),
      callbacks_(std::move(callbacks)),
      reader_(
          [spawn = callbacks_.readOnWorker](MessageReader::Task task) {
            if (spawn) {
              spawn(std::move(task));
            } else {
              task();
            }
          },
          [](MessageReader::Task task) { run_on_gui_thread(std::move(task)); },
          [this](ReadMessage&& read) { on_read(std::move(read)); }) {
  // Connected before the handler is registered, so that no message can arrive with nobody
  // listening.
  g_signal_connect(content_, "script-message-with-reply-received::kiv", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, kHandlerName, nullptr);
  add_script(content_, bootstrap_script(label_));
  add_script(content_, std::string(link_click_script()));
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_process_terminated), this);
}

PageChannel::~PageChannel() {
  // Signals are cut off first, so that none reaches a channel whose replies and presence are
  // already being ended.
  g_signal_handlers_disconnect_by_data(content_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
  presence_->end();
  drop_replies();
}

void PageChannel::page_gone() {
  // The number changes before anything is released, so that an answer to the old page is already
  // stale. Calls still holding the old presence see it end, while new ones get a fresh object. The
  // callback comes last and finds the channel ready for the next page.
  ++generation_;
  presence_->end();
  presence_ = std::make_shared<PagePresence>();
  drop_replies();
  if (callbacks_.pageGone) callbacks_.pageGone();
}

void PageChannel::drop_replies() {
  replies_.clear();
  // The entries themselves stay: their messages are still with the reader, and on_read needs the
  // source to deliver them as calls of the old page. With the reply gone, such a call cannot enter
  // replies_ and be mistaken for one of the new page.
  for (auto& [ticket, arrival] : arrivals_) arrival.reply.reset();
}

void PageChannel::evaluate(std::uint64_t generation, const std::string& script) const {
  if (generation != generation_) return;
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void PageChannel::answer(std::uint64_t generation, std::uint64_t id, const BudgetedAnswer& answer) {
  if (generation != generation_) {
    // The budget outlives page loads, so a dropped answer must still return its bytes, or they
    // would stay taken for good.
    budget_->give_back(answer.held);
    return;
  }
  const auto waiting = replies_.find(id);
  // No reply is held under this id, for instance because the call was already answered. The answer
  // then goes as a script: a long one already is one, a short one is wrapped with its id first.
  if (waiting == replies_.end()) {
    run_settle(answer.isScript ? answer.text : settle_script(id, answer.text), answer.held);
    return;
  }
  // Taken out of the map before use, so that one reply is not answered twice; the local keeps the
  // reply and its context alive until the end.
  const HeldReply reply = std::move(waiting->second);
  replies_.erase(waiting);
  if (!answer.isScript) {
    // The page parses the record; no script is compiled for it.
    return_record(reply.reply.get(), reply.context.get(), reply_record(answer.text));
    budget_->give_back(answer.held);
  } else {
    // Long answers run as scripts, whose end is known, so that the budget
    // holds them until the page has taken them; the reply only says so.
    JSCValue* none = jsc_value_new_null(reply.context.get());
    webkit_script_message_reply_return_value(reply.reply.get(), none);
    g_object_unref(none);
    run_settle(answer.text, answer.held);
  }
}

// The bytes travel with the evaluation in a heap object that its completion callback deletes. That
// object shares ownership of the budget and does not refer to the channel, so the callback can run
// after the channel is gone.
void PageChannel::run_settle(const std::string& script, std::size_t held) const {
  struct Held {
    std::shared_ptr<AnswerBudget> budget;
    std::size_t bytes;
  };
  webkit_web_view_evaluate_javascript(
      view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Held> held(static_cast<Held*>(data));
        // A script that throws lands here too. Value and error are both discarded, since only the
        // end of the run matters for the budget.
        GError* error = nullptr;
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
          g_object_unref(value);
        }
        if (error) g_error_free(error);
        held->budget->give_back(held->bytes);
      },
      new Held{budget_, held});
}

config::ExecutionOrigin PageChannel::origin() const {
  const char* uri = webkit_web_view_get_uri(view_);
  // Whatever is_app_uri does not accept is treated as remote, and a null address is passed on as
  // an empty one.
  if (is_app_uri(uri)) return config::ExecutionOrigin::local();
  return config::ExecutionOrigin::remote(uri ? uri : "");
}

gboolean PageChannel::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                 gpointer data) {
  auto* self = static_cast<PageChannel*>(data);
  if (!jsc_value_is_string(value)) {
    g_warning("page of %s posted a message that is not text; dropped", self->label_.c_str());
    return FALSE;
  }
  // Measured before it is copied: the copy alone of a message of hundreds
  // of MiB would hold up every window.
  const std::size_t units = string_length(value);
  if (units > kMaxMessageBytes) {
    g_warning("page of %s posted a message of %zu characters; refused unread", self->label_.c_str(), units);
    return self->refuse_unread(value, reply, message_too_large_text());
  }
  // Reserved by the measured length before the copy is made. The reservation later moves into the
  // reader with the text, so the bytes stay counted while the message waits.
  auto room = AnswerReservation::take(self->messages_, units);
  if (!room) {
    g_warning("page of %s posted a message of %zu characters beside earlier ones; refused unread",
              self->label_.c_str(), units);
    return self->refuse_unread(value, reply, message_refused_text());
  }
  GBytesPtr text(jsc_value_to_string_as_bytes(value));
  const std::size_t size = text ? g_bytes_get_size(text.get()) : 0;
  if (size > kMaxMessageBytes) {
    g_warning("page of %s posted a message of %zu bytes; refused", self->label_.c_str(), size);
    return self->refuse_unread(value, reply, message_too_large_text());
  }
  // The reservation counted UTF-16 units, but the copy is UTF-8. Ten euro signs are 10 units and
  // 30 bytes, so 20 more are added.
  if (size > units) room->add(size - units);
  const std::uint64_t ticket = self->nextTicket_++;
  // Generation, origin and presence are recorded now, because the webview may show another page by
  // the time the message is read. The extra references keep the reply and its context valid after
  // this handler returns.
  self->arrivals_.emplace(ticket,
                          Arrival{CallSource{self->generation_, self->origin(), self->presence_},
                                  HeldReply{ScriptMessageReplyPtr(webkit_script_message_reply_ref(reply)),
                                            GObjectPtr<JSCContext>::retain(jsc_value_get_context(value))}});
  // Comes after the entry is stored, since on_read ignores a ticket it cannot find in arrivals_.
  self->reader_.take(PostedMessage{ticket, std::move(text), std::move(room)});
  return TRUE;
}

bool PageChannel::refuse_unread(JSCValue* value, WebKitScriptMessageReply* reply,
                                const std::string& text) const {
  // Asks the engine for slice(0, 64), so that only the first 64 units of a refused message are
  // copied out.
  auto prefix = GObjectPtr<JSCValue>::adopt(
      jsc_value_object_invoke_method(value, "slice", G_TYPE_INT, 0, G_TYPE_INT, kIdPrefix, G_TYPE_NONE));
  const auto id = prefix && jsc_value_is_string(prefix.get())
                      ? readable_call_id(take_string(jsc_value_to_string(prefix.get())))
                      : std::nullopt;
  if (!id) return false;
  return_record(reply, jsc_value_get_context(value), failure_record(text));
  return true;
}

void PageChannel::on_read(ReadMessage&& read) {
  // Taken out of the map as a node, so the arrival stays valid in this function even if the call
  // handler changes arrivals_.
  auto taken = arrivals_.extract(read.ticket);
  if (taken.empty()) return;
  Arrival& arrival = taken.mapped();
  if (!read.call) {
    // A call whose id can be read is answered with the refusal, so that the
    // page's promise settles; one without is dropped.
    if (read.refusedId && arrival.reply) {
      g_warning("page of %s posted a malformed call %" G_GUINT64_FORMAT " (%s); refused", label_.c_str(),
                static_cast<guint64>(*read.refusedId), log_text(read.call.error()).c_str());
      return_record(arrival.reply->reply.get(), arrival.reply->context.get(),
                    failure_record("malformed call: " + read.call.error()));
      return;
    }
    g_warning("page of %s posted a malformed call (%s); dropped", label_.c_str(),
              log_text(read.call.error()).c_str());
    return;
  }
  PageCall& call = read.call.value();
  // A second message with an id still waiting replaces the first one's reply.
  if (arrival.reply) replies_.insert_or_assign(call.id, std::move(*arrival.reply));
  // Runs after the reply is stored, so a handler that answers at once finds it. The call goes on
  // even when its page has gone; its source then carries the older generation.
  if (callbacks_.call) callbacks_.call(std::move(call), std::move(arrival.source));
}

void PageChannel::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // The old page is replaced only at commit. Earlier load events still belong to it, and dropping
  // its replies then would leave its calls unanswered.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  static_cast<PageChannel*>(data)->page_gone();
}

void PageChannel::on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  static_cast<PageChannel*>(data)->page_gone();
}

}  // namespace kiv::platform::ipc
