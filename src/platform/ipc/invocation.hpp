#pragma once
// One call from a page to the shell, and the way it is answered. The
// transport builds the invocation from what the calling webview posted; the
// window label and the origin come from the shell, never from the page.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/permissions/resolved_acl.hpp"

namespace kiv::platform::ipc {

struct Invocation {
  std::string windowLabel;
  std::string webviewLabel;
  std::string command;  // "plugin:fs|read_text_file", "open_new_window", ...
  nlohmann::json args = nlohmann::json::object();
  // A raw bytes body sent instead of JSON arguments (file writes).
  std::optional<std::vector<std::uint8_t>> body;
  config::ExecutionOrigin origin;
};

// Answers one invocation exactly once; later answers are ignored. Safe to
// call from any thread: the answer is handed to the GUI thread.
class Responder {
 public:
  virtual ~Responder() = default;
  virtual void resolve(nlohmann::json value) = 0;
  virtual void reject(std::string message) = 0;
};
using ResponderPtr = std::shared_ptr<Responder>;

// A platform service's handler for one admitted "plugin:" command.
using ServiceHandler = std::function<void(const Invocation&, ResponderPtr)>;

// Calls into a window's page: runs the page callback registered under
// `callbackId` with `payload` (events reach their listeners this way).
class PageBridge {
 public:
  virtual ~PageBridge() = default;
  virtual void run_callback(const std::string& windowLabel, std::uint64_t callbackId,
                            const nlohmann::json& payload) = 0;
};

}  // namespace kiv::platform::ipc
