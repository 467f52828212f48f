#pragma once
// What the shell does when a window's web process ends on its own (a crash,
// an out-of-memory kill): the dialogs over the window that the ended page
// asked for are dismissed, the user is told in a "Page Stopped" message, and
// the page is loaded again with the window's file once the ended process is
// gone; a page that stops again soon after such a reload is not loaded a
// third time, and its window closes after the message (see page_restarts.hpp).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/dialog_provider.hpp"
#include "platform/shell_windows.hpp"
#include "platform_core/page_restarts.hpp"

namespace kiv::platform {

class PageStopPolicy {
 public:
  // Before the page is loaded again: queues what the new page is to open,
  // and answers the path of that file, if any.
  using Reopener = std::function<std::optional<std::string>(const std::string& label)>;
  // Closes the window at once, without a close request.
  using Closer = std::function<void(const std::string& label)>;

  PageStopPolicy(const ShellWindows& windows, std::shared_ptr<DialogProvider> dialogs, Reopener reopen,
                 Closer close);

  // GUI thread: the window's page stopped.
  void page_stopped(const std::string& label);
  // The window is gone; a new window with its label starts afresh.
  void forget(std::string_view label) { restarts_.forget(label); }

 private:
  // Loads the window's page again once its ended web process is gone.
  void reload_when_ended(const std::string& label, std::uint64_t generation);

  const ShellWindows& windows_;
  std::shared_ptr<DialogProvider> dialogs_;
  Reopener reopen_;
  Closer close_;
  PageRestarts restarts_;
};

}  // namespace kiv::platform
