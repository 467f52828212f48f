#pragma once
// The services the program registers while it starts (the set-up hook's),
// and the deep-link service's answer once it is registered.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace kiv::platform {

enum class Plugin { DeepLink, FileSystem, Dialog, Opener, WindowState, Updater, Process };

std::string_view plugin_name(Plugin plugin);

class DeepLinkService {
 public:
  virtual ~DeepLinkService() = default;
  // The URLs this launch was given; absent when the service reports no list.
  virtual Result<std::optional<std::vector<std::string>>> current() const = 0;
};

class PluginHost {
 public:
  virtual ~PluginHost() = default;

  // Registers a service while the program runs; fails for one already there.
  virtual Status register_plugin(Plugin plugin) = 0;
  // Null until the deep-link service is registered.
  virtual const DeepLinkService* deep_link() const = 0;
};

}  // namespace kiv::platform
