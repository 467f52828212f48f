#pragma once
// This process's environment variables, read once on the main thread at
// start: the update code's workers look here rather than at the process's
// own environment, and nothing writes that one (setenv is not safe once
// other threads run). The programs that the update code starts get these
// entries as their environment.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::updates {

class ProcessEnvironment {
 public:
  // Entries in the form "NAME=value".
  explicit ProcessEnvironment(std::vector<std::string> entries = {}) : entries_(std::move(entries)) {}
  static ProcessEnvironment of_this_process();

  // Nothing when the variable is not set; an empty text when it is set empty.
  std::optional<std::string> value(std::string_view name) const;
  // Sets the variable when it is not set.
  void set_default(std::string_view name, std::string_view value);

  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

}  // namespace kiv::updates
