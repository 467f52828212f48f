#pragma once
// The update that a check found and downloaded, kept as a process-wide state
// behind a lock of its own until the install command takes it. Every access
// stores, takes or tests the one value and releases the lock before doing
// anything else.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform_core/guarded.hpp"
#include "updates/update_record.hpp"

namespace kiv::updates {

// A found update and its downloaded package, waiting to be installed.
struct DownloadedUpdate {
  UpdateRecord update;
  std::vector<std::uint8_t> package;  // verified against the configured key
};

struct PendingUpdate {
  static constexpr const char* kStateName = "PendingUpdate";
  platform::Guarded<std::optional<DownloadedUpdate>> value{kStateName};

  void store(DownloadedUpdate update) {
    value.with([&](auto& v) { v = std::move(update); });
  }
  std::optional<DownloadedUpdate> take() {
    return value.with([](auto& v) { return std::exchange(v, std::nullopt); });
  }
  bool holds() {
    return value.with([](auto& v) { return v.has_value(); });
  }
};

}  // namespace kiv::updates
