#include "platform/shell_responsiveness.hpp"

namespace kiv::platform {

bool PageResponsiveness::check() {
  const Clock::time_point now = Clock::now();
  if (!probe_->sentAt) {
    probe_->sentAt = now;
    // The page's script thread answers this only when it runs.
    webkit_web_view_evaluate_javascript(view_, "0", -1, nullptr, nullptr, nullptr, on_answer,
                                        new std::weak_ptr<Probe>(probe_));
  }
  const bool answering = now - *probe_->sentAt <= limit_;
  return answering && webkit_web_view_get_is_web_process_responsive(view_);
}

void PageResponsiveness::on_answer(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::weak_ptr<Probe>> owner(static_cast<std::weak_ptr<Probe>*>(data));
  // A page that ended answers with an error; either way the request is over.
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
    g_object_unref(value);
  }
  if (auto probe = owner->lock()) probe->sentAt.reset();
}

}  // namespace kiv::platform
