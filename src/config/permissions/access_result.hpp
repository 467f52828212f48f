#pragma once
// The answer of a permission check: allowed, or refused with the exact text
// that the page receives as the command's failure.

#include <string>
#include <utility>

namespace kiv::config {

class AccessResult {
 public:
  static AccessResult allowed() { return AccessResult{true, {}}; }
  static AccessResult refused(std::string message) { return AccessResult{false, std::move(message)}; }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  // Empty when allowed.
  const std::string& message() const { return message_; }

  bool operator==(const AccessResult&) const = default;

 private:
  AccessResult(bool ok, std::string message) : ok_(ok), message_(std::move(message)) {}
  bool ok_;
  std::string message_;
};

}  // namespace kiv::config
