#pragma once
// The process-wide states of the program's windows, each behind a lock of
// its own. Every access copies, inserts, replaces, removes or takes one value
// and releases the lock before doing anything else.

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform_core/guarded.hpp"

namespace kiv::states {

using LabelPathMap = std::map<std::string, std::string>;

// The file each new window's page is to open when it starts.
struct PendingFile {
  static constexpr const char* kStateName = "PendingFile";
  platform::Guarded<LabelPathMap> value{kStateName};

  void insert(const std::string& label, std::string path) {
    value.with([&](LabelPathMap& m) { m.insert_or_assign(label, std::move(path)); });
  }
  // Reading an entry consumes it.
  std::optional<std::string> take(const std::string& label) {
    return value.with([&](LabelPathMap& m) -> std::optional<std::string> {
      auto node = m.extract(label);
      if (node.empty()) return std::nullopt;
      return std::move(node.mapped());
    });
  }
};

// The window the menu acts on.
struct LastFocused {
  static constexpr const char* kStateName = "LastFocused";
  platform::Guarded<std::string> value{kStateName, "main"};

  void replace(std::string label) {
    value.with([&](std::string& v) { v = std::move(label); });
  }
  std::string copy() { return value.copy(); }
};

// The file each window shows, as the pages report it.
struct WindowFiles {
  static constexpr const char* kStateName = "WindowFiles";
  platform::Guarded<LabelPathMap> value{kStateName};

  void set(const std::string& label, std::optional<std::string> path) {
    value.with([&](LabelPathMap& m) {
      if (path) {
        m.insert_or_assign(label, std::move(*path));
      } else {
        m.erase(label);
      }
    });
  }
  void remove(const std::string& label) {
    value.with([&](LabelPathMap& m) { m.erase(label); });
  }
  std::optional<std::string> take(const std::string& label) {
    return value.with([&](LabelPathMap& m) -> std::optional<std::string> {
      auto node = m.extract(label);
      if (node.empty()) return std::nullopt;
      return std::move(node.mapped());
    });
  }
};

}  // namespace kiv::states
