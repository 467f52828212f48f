#pragma once
// The program's configuration and its managed states: what nearly every part
// of the program reads. Any thread.

#include "platform_core/state_registry.hpp"

namespace kiv::config {
struct AppContext;
}

namespace kiv::platform {

class AppCore {
 public:
  virtual ~AppCore() = default;

  virtual const config::AppContext& context() const = 0;
  virtual StateRegistry& state() = 0;
};

}  // namespace kiv::platform
