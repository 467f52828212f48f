#pragma once
// One call from a page to the shell, and the way it is answered. The
// transport builds the invocation from what the calling webview posted; the
// window label and the origin come from the shell, never from the page.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/permissions/resolved_acl.hpp"

namespace kiv::platform::ipc {

using Bytes = std::vector<std::uint8_t>;

class AnswerBudget;

// Whether the page that made a call is still there: it is gone once its
// webview loads another page, its web process ends or its window closes.
// Long work for a call looks at it and stops when the page has gone.
class PagePresence {
 public:
  bool present() const { return present_.load(std::memory_order_relaxed); }
  void end() { present_.store(false, std::memory_order_relaxed); }

 private:
  std::atomic<bool> present_{true};
};
using PagePresencePtr = std::shared_ptr<const PagePresence>;

// A call made without a page to watch counts as asked by one still there.
inline bool still_present(const PagePresencePtr& page) { return !page || page->present(); }

struct Invocation {
  std::string windowLabel;
  std::string webviewLabel;
  std::string command;  // "plugin:fs|read_text_file", "open_new_window", ...
  nlohmann::json args = nlohmann::json::object();
  // A raw bytes body sent instead of JSON arguments (file writes), with the
  // plain texts that travel beside it.
  std::optional<Bytes> body;
  std::map<std::string, std::string> headers;
  // What the call's message holds of its page's budget of messages (shell-
  // made): whoever keeps the body keeps it too.
  std::shared_ptr<const void> room;
  config::ExecutionOrigin origin = config::ExecutionOrigin::local();
  // The calling page's load generation in its window (shell-made).
  std::uint64_t pageGeneration = 0;
  // The calling page, and the budget of its answers in flight (shell-made;
  // empty when the call has no page).
  PagePresencePtr page;
  std::shared_ptr<AnswerBudget> answerBudget;
};

// Answers one invocation exactly once; later answers are ignored. Safe to
// call from any thread: the answer is handed to the GUI thread.
class Responder {
 public:
  virtual ~Responder() = default;
  virtual void resolve(nlohmann::json value) = 0;
  // A bytes answer: the page receives a Uint8Array.
  virtual void resolve_bytes(Bytes bytes) = 0;
  virtual void reject(std::string message) = 0;
};
using ResponderPtr = std::shared_ptr<Responder>;

// A platform service's handler for one admitted "plugin:" command. Called on
// the GUI thread; it may keep the responder and answer later.
using ServiceHandler = std::function<void(Invocation&&, ResponderPtr)>;

}  // namespace kiv::platform::ipc
