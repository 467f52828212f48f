/*
 * Keeps the windows in a map sorted by label. The lookups read each window's own destroyed flag,
 * so a closed window stops being found while its entry is still there. Entries come in through
 * insert and leave through drop_destroyed, or when insert replaces them.
 */
#include "platform/shell_windows.hpp"

#include <algorithm>

#include "platform_core/main_thread.hpp"

namespace kiv::platform {

ShellWindow* ShellWindows::find(std::string_view label) const {
  assert_gui_thread("the windows' lookup");
  const auto it = windows_.find(label);
  return it == windows_.end() || it->second->destroyed() ? nullptr : it->second.get();
}

std::vector<std::string> ShellWindows::labels() const {
  assert_gui_thread("the windows' labels");
  std::vector<std::string> labels;
  for (const auto& [label, window] : windows_) {
    if (!window->destroyed()) labels.push_back(label);
  }
  return labels;
}

bool ShellWindows::any_open() const {
  assert_gui_thread("the windows' count");
  return std::any_of(windows_.begin(), windows_.end(), [](const auto& entry) { return !entry.second->destroyed(); });
}

ShellWindow* ShellWindows::main_or_first() const {
  if (ShellWindow* main = find("main")) return main;
  return windows_.empty() ? nullptr : windows_.begin()->second.get();
}

// `visit` must not erase the entry it is given, because the loop still steps on from that entry.
void ShellWindows::for_each_open(const std::function<void(ShellWindow&)>& visit) const {
  assert_gui_thread("the windows' visit");
  for (const auto& [label, window] : windows_) {
    if (!window->destroyed()) visit(*window);
  }
}

ShellWindow& ShellWindows::insert(std::unique_ptr<ShellWindow> window) {
  assert_gui_thread("the windows' insertion");
  // Taken before the move empties `window`; it stays valid because only the pointer moves into the
  // map.
  ShellWindow& added = *window;
  windows_.insert_or_assign(window->label(), std::move(window));
  return added;
}

void ShellWindows::drop_destroyed(std::string_view label) {
  assert_gui_thread("the windows' removal");
  // An open window that has since taken the label stays.
  if (auto it = windows_.find(label); it != windows_.end() && it->second->destroyed()) windows_.erase(it);
}

}  // namespace kiv::platform
