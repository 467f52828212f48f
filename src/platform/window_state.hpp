#pragma once
// Keeps every window's size, position and flags by label in a file of its
// own, applies them to windows created after it started, and writes them
// when the program exits.

#include <gtk/gtk.h>

#include <string>

#include "base/result.hpp"
#include "platform_core/window_state_codec.hpp"

namespace kiv::platform {

class WindowStateService {
 public:
  // Reads `filePath`; a missing, malformed or oversized file means no records.
  explicit WindowStateService(std::string filePath);

  // ".window-state.json" in the user's configuration folder for the program.
  static std::string default_path(const std::string& identifier);

  // Gives a new window its recorded geometry, unless the record would hide
  // the window or put it off every monitor. The size is fitted to the
  // monitor and kept at least `minimum`.
  void apply(GtkWindow* window, const std::string& label, WindowSize minimum) const;
  // Remembers the window's current state under its label.
  void capture(GtkWindow* window, const std::string& label);
  // Writes every record, atomically, creating the folder when needed.
  Status save() const;

  const WindowStateRecords& records() const { return records_; }

 private:
  std::string path_;
  WindowStateRecords records_;
};

}  // namespace kiv::platform
