#pragma once
// How this process was started: what the page is told and what a relaunch
// starts the program with again. Any thread.

#include <string>
#include <vector>

namespace kiv::platform {

class ProgramLaunch {
 public:
  virtual ~ProgramLaunch() = default;

  // The arguments the process was started with, its invocation name first.
  virtual std::vector<std::string> startup_args() const = 0;
};

}  // namespace kiv::platform
