#include "platform/ipc/page_channel.hpp"

#include "base/gobject_ptr.hpp"
#include "platform/app_uri.hpp"
#include "platform/ipc/page_scripts.hpp"
#include "platform/log_text.hpp"

namespace kiv::platform::ipc {
namespace {

constexpr const char* kHandlerName = "kiv";

// Answers up to this size travel as the reply to the page's message; they
// are handed over at once, so only longer ones count against the budget.
constexpr std::size_t kReplyBytes = kSmallAnswerBytes;

void add_script(WebKitUserContentManager* content, const std::string& source) {
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

// A short answer as the reply carries it: the settle arguments as a JSON list.
std::string reply_record(std::string_view arguments) {
  std::string record;
  record.reserve(arguments.size() + 2);
  return record.append("[").append(arguments).append("]");
}

}  // namespace

PageChannel::PageChannel(WebKitWebView* view, std::string label, ChannelCallbacks callbacks)
    : view_(view),
      content_(webkit_web_view_get_user_content_manager(view)),
      label_(std::move(label)),
      callbacks_(std::move(callbacks)) {
  g_signal_connect(content_, "script-message-with-reply-received::kiv", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, kHandlerName, nullptr);
  add_script(content_, bootstrap_script(label_));
  add_script(content_, std::string(link_click_script()));
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_process_terminated), this);
}

PageChannel::~PageChannel() {
  g_signal_handlers_disconnect_by_data(content_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
  presence_->end();
  drop_replies();
}

void PageChannel::page_gone() {
  ++generation_;
  presence_->end();
  presence_ = std::make_shared<PagePresence>();
  drop_replies();
  if (callbacks_.pageGone) callbacks_.pageGone();
}

void PageChannel::drop_replies() { replies_.clear(); }

void PageChannel::evaluate(std::uint64_t generation, const std::string& script) const {
  if (generation != generation_) return;
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void PageChannel::answer(std::uint64_t generation, std::uint64_t id, const std::string& arguments,
                         std::size_t held) {
  if (generation != generation_) {
    budget_->give_back(held);
    return;
  }
  const auto waiting = replies_.find(id);
  if (waiting == replies_.end()) {
    run_settle(settle_script(id, arguments), held);
    return;
  }
  const HeldReply reply = std::move(waiting->second);
  replies_.erase(waiting);
  if (arguments.size() <= kReplyBytes) {
    // The page parses the record; no script is compiled for it.
    const std::string record = reply_record(arguments);
    JSCValue* value = jsc_value_new_string(reply.context.get(), record.c_str());
    webkit_script_message_reply_return_value(reply.reply.get(), value);
    g_object_unref(value);
    budget_->give_back(held);
  } else {
    // Long answers run as scripts, whose end is known, so that the budget
    // holds them until the page has taken them; the reply only says so.
    JSCValue* none = jsc_value_new_null(reply.context.get());
    webkit_script_message_reply_return_value(reply.reply.get(), none);
    g_object_unref(none);
    run_settle(settle_script(id, arguments), held);
  }
}

void PageChannel::run_settle(const std::string& script, std::size_t held) const {
  struct Held {
    std::shared_ptr<AnswerBudget> budget;
    std::size_t bytes;
  };
  webkit_web_view_evaluate_javascript(
      view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Held> held(static_cast<Held*>(data));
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
  if (is_app_uri(uri)) return config::ExecutionOrigin::local();
  return config::ExecutionOrigin::remote(uri ? uri : "");
}

gboolean PageChannel::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                 gpointer data) {
  auto* self = static_cast<PageChannel*>(data);
  const auto refuse = [&](const std::string& text) {
    const std::string record = reply_record(settle_arguments(Answer::of_failure(text)));
    JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), record.c_str());
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
  };
  if (!jsc_value_is_string(value)) {
    g_warning("page of %s posted a message that is not text; dropped", self->label_.c_str());
    return FALSE;
  }
  const std::string text = take_string(jsc_value_to_string(value));
  auto call = parse_page_call(text);
  if (!call) {
    // A call whose id can be read is answered with the refusal, so that the
    // page's promise settles; one without is dropped.
    if (const auto id = readable_call_id(text)) {
      g_warning("page of %s posted a malformed call %" G_GUINT64_FORMAT " (%s); refused",
                self->label_.c_str(), static_cast<guint64>(*id), log_text(call.error()).c_str());
      refuse("malformed call: " + call.error());
      return TRUE;
    }
    g_warning("page of %s posted a malformed call (%s); dropped", self->label_.c_str(),
              log_text(call.error()).c_str());
    return FALSE;
  }
  // A second message with an id still waiting replaces the first one's reply.
  self->replies_.insert_or_assign(call.value().id,
                                  HeldReply{ScriptMessageReplyPtr(webkit_script_message_reply_ref(reply)),
                                            GObjectPtr<JSCContext>::retain(jsc_value_get_context(value))});
  if (self->callbacks_.call) {
    self->callbacks_.call(std::move(call.value()), self->generation_, self->origin());
  }
  return TRUE;
}

void PageChannel::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  static_cast<PageChannel*>(data)->page_gone();
}

void PageChannel::on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  static_cast<PageChannel*>(data)->page_gone();
}

}  // namespace kiv::platform::ipc
