#pragma once
// The shell's windows by label. They belong to the GUI thread: every member
// asserts that it is called there (see assert_gui_thread). A destroyed
// window stays until its owner is dropped, after GTK is done with it, but
// counts as gone at once.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell_window.hpp"

namespace kiv::platform {

class ShellWindows {
 public:
  // The open window with this label; null when there is none.
  ShellWindow* find(std::string_view label) const;
  // The labels of the open windows, in label order.
  std::vector<std::string> labels() const;
  bool any_open() const;
  // Window "main" when it is open, else the first window in label order
  // (open or destroyed); null when there are none.
  ShellWindow* main_or_first() const;
  void for_each_open(const std::function<void(ShellWindow&)>& visit) const;

  // Takes `window` in place of any destroyed one with its label.
  ShellWindow& insert(std::unique_ptr<ShellWindow> window);
  // Drops the owner of the window with this label, if that window was destroyed.
  void drop_destroyed(std::string_view label);

 private:
  std::map<std::string, std::unique_ptr<ShellWindow>, std::less<>> windows_;
};

}  // namespace kiv::platform
