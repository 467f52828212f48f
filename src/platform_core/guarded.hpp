#pragma once
// A value behind a lock of its own. Each access does one small thing under
// the lock and nothing else; an access that fails part-way poisons the lock,
// and every later access then ends the process, since the value may be torn.

#include <mutex>
#include <string>
#include <utility>

#include "platform_core/fatal.hpp"

namespace kiv::platform {

template <class T>
class Guarded {
 public:
  explicit Guarded(std::string name, T initial = T{})
      : name_(std::move(name)), value_(std::move(initial)) {}

  // Runs `f(value)` under the lock and answers what it answers.
  template <class F>
  auto with(F&& f) {
    std::lock_guard lock(mutex_);
    if (poisoned_) fatal_exit("the lock of " + name_ + " is poisoned");
    try {
      return std::forward<F>(f)(value_);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

  T copy() {
    return with([](T& v) { return v; });
  }

 private:
  std::string name_;
  std::mutex mutex_;
  bool poisoned_ = false;
  T value_;
};

}  // namespace kiv::platform
