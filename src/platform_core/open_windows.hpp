#pragma once
// The windows that are open now and the pages they show. The windows belong
// to the GUI thread: every member is called there (a worker goes through
// call_on_gui), and the shell asserts it in debug and test builds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace kiv::platform {

class OpenWindows {
 public:
  virtual ~OpenWindows() = default;

  // Whether a window with this label is open.
  virtual bool has_window(std::string_view label) const = 0;
  // The labels of the open windows, in label order.
  virtual std::vector<std::string> window_labels() const = 0;
  // The load generation of the page that the window shows now, when that
  // page listens for `event` addressed to its own window; none when it does
  // not (or there is no such window).
  virtual std::optional<std::uint64_t> listening_page(std::string_view label, std::string_view event) const = 0;
  // Whether the window's page still responds (see shell_responsiveness.hpp);
  // asking also asks the page for a sign of life.
  virtual bool page_responsive(std::string_view label) = 0;
  // Raises the window's close request, as its close button does.
  virtual Status request_close(const std::string& label) = 0;
};

}  // namespace kiv::platform
