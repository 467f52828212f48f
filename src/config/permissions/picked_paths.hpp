#pragma once
// The files the user picked in an open or save dialog during this run. Each
// admits exactly that file, never what lies below it. Shared by the GUI thread
// (the dialog adds) and the workers (the file-system service reads), so it
// carries its own lock.

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace kiv::config {

class PickedPaths {
 public:
  // Records a picked path in its lexical and its resolved form. False, and
  // nothing recorded, for a path that is not absolute or holds a NUL.
  bool add(std::string_view path);

  // Whether `form` (a lexical or resolved form) was recorded.
  bool contains(std::string_view form) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> forms_;
};

}  // namespace kiv::config
