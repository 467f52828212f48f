#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform_core/plugin_host.hpp"

namespace kiv::platform {

// Launch-URL handling. The program configures no URL schemes, and without a
// configuration the service looks at nothing and reports no list.
class UnconfiguredDeepLink final : public DeepLinkService {
 public:
  Result<std::optional<std::vector<std::string>>> current() const override {
    return std::optional<std::vector<std::string>>{};
  }
};

}  // namespace kiv::platform
