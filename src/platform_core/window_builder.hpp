#pragma once
// Opens further windows and places them. Any thread: a worker's call is
// carried out on the GUI thread while the worker waits.

#include <string>

#include "base/result.hpp"

namespace kiv::config {
struct WindowSpec;
}

namespace kiv::platform {

class WindowBuilder {
 public:
  virtual ~WindowBuilder() = default;

  // Builds and shows a window; answers its label.
  virtual Result<std::string> build_window(const config::WindowSpec& spec) = 0;
  // Moves a window's outer top-left corner to (x, y) in physical pixels.
  virtual Status move_window(const std::string& label, int x, int y) = 0;
};

}  // namespace kiv::platform
