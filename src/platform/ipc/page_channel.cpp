#include "platform/ipc/page_channel.hpp"

#include "platform/asset_scheme.hpp"
#include "platform/gobject_ptr.hpp"
#include "platform/ipc/page_scripts.hpp"

namespace kiv::platform::ipc {
namespace {

constexpr const char* kHandlerName = "kiv";

void add_script(WebKitUserContentManager* content, const std::string& source) {
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

bool on_own_scheme(const char* uri) {
  if (!uri) return false;
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
  if (!parsed) return false;
  const char* scheme = g_uri_get_scheme(parsed);
  const char* host = g_uri_get_host(parsed);
  const bool ours = scheme && std::string_view(scheme) == kAppScheme && host &&
                    std::string_view(host) == kAppHost;
  g_uri_unref(parsed);
  return ours;
}

}  // namespace

PageChannel::PageChannel(WebKitWebView* view, std::string label, ChannelCallbacks callbacks)
    : view_(view),
      content_(webkit_web_view_get_user_content_manager(view)),
      label_(std::move(label)),
      callbacks_(std::move(callbacks)) {
  g_signal_connect(content_, "script-message-received::kiv", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler(content_, kHandlerName);
  add_script(content_, bootstrap_script(label_));
  add_script(content_, std::string(link_click_script()));
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_process_terminated), this);
}

PageChannel::~PageChannel() {
  g_signal_handlers_disconnect_by_data(content_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
}

void PageChannel::evaluate(std::uint64_t generation, const std::string& script) const {
  if (generation != generation_) return;
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void PageChannel::run_answer(std::uint64_t generation, const std::string& script, std::size_t held) const {
  if (generation != generation_) {
    budget_->give_back(held);
    return;
  }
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
  if (on_own_scheme(uri)) return config::ExecutionOrigin::local();
  return config::ExecutionOrigin::remote(uri ? uri : "");
}

void PageChannel::on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* self = static_cast<PageChannel*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) {
    g_warning("page of %s posted a message that is not text; dropped", self->label_.c_str());
    return;
  }
  const std::string text = take_string(jsc_value_to_string(value));
  auto call = parse_page_call(text);
  if (!call) {
    // A call whose id can be read is answered with the refusal, so that the
    // page's promise settles; one without is dropped.
    if (const auto id = readable_call_id(text)) {
      g_warning("page of %s posted a malformed call %" G_GUINT64_FORMAT " (%s); refused", self->label_.c_str(),
                static_cast<guint64>(*id), call.error().c_str());
      self->evaluate(self->generation_, settle_script(*id, Answer::of_failure("malformed call: " + call.error())));
    } else {
      g_warning("page of %s posted a malformed call (%s); dropped", self->label_.c_str(), call.error().c_str());
    }
    return;
  }
  if (self->callbacks_.call) {
    self->callbacks_.call(std::move(call.value()), self->generation_, self->origin());
  }
}

void PageChannel::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* self = static_cast<PageChannel*>(data);
  ++self->generation_;
  if (self->callbacks_.pageGone) self->callbacks_.pageGone();
}

void PageChannel::on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  auto* self = static_cast<PageChannel*>(data);
  ++self->generation_;
  if (self->callbacks_.pageGone) self->callbacks_.pageGone();
}

}  // namespace kiv::platform::ipc
