#pragma once
// The program's worker pool. Any thread.

#include <functional>
#include <string>

namespace kiv::platform {

class Workers {
 public:
  virtual ~Workers() = default;

  // Runs `task` on a worker.
  virtual void spawn(std::function<void()> task) = 0;
  // Runs `task` for the window `label` on a worker; the windows' tasks take
  // turns, so that one window's backlog holds up no other.
  virtual void spawn_for(const std::string& label, std::function<void()> task) = 0;
};

}  // namespace kiv::platform
