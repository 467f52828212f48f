#pragma once
// The shell's registry of process-wide states: at most one value per type,
// handed to commands and callbacks.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

#include "platform_core/fatal.hpp"

namespace kiv::platform {

class StateRegistry {
 public:
  // Registers a value of type T; answers false (and keeps the old value)
  // when one is already registered.
  template <class T>
  bool manage(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    return states_.try_emplace(std::type_index(typeid(T)), std::move(value)).second;
  }

  // The value of type T, or null when none is registered.
  template <class T>
  std::shared_ptr<T> try_get() const {
    std::lock_guard lock(mutex_);
    const auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  // The value of type T; a missing one is a fatal error naming the type.
  template <class T>
  std::shared_ptr<T> get() const {
    auto value = try_get<T>();
    if (!value) fatal_exit(std::string("state not managed: ") + T::kStateName);
    return value;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace kiv::platform
