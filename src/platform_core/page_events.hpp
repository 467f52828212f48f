#pragma once
// Events to the pages. Any thread; from a worker they are handed to the GUI
// thread. Only pages that subscribed already receive them.

#include <string>

#include <nlohmann/json.hpp>

namespace kiv::platform {

class PageEvents {
 public:
  virtual ~PageEvents() = default;

  virtual void emit_to(const std::string& label, const std::string& event, nlohmann::json payload) = 0;
  virtual void emit_all(const std::string& event, nlohmann::json payload) = 0;
};

}  // namespace kiv::platform
