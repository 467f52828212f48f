#pragma once
// What the program's own code sees of the shell. The shell implements it on
// GTK; tests implement it without a display.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"
#include "platform/state_registry.hpp"

namespace kiv::config {
struct AppContext;
}

namespace kiv::platform {

enum class Plugin { DeepLink, FileSystem, Dialog, Opener, WindowState, Updater, Process };

std::string_view plugin_name(Plugin plugin);

class DeepLinkService {
 public:
  virtual ~DeepLinkService() = default;
  // The URLs this launch was given; absent when the service reports no list.
  virtual Result<std::optional<std::vector<std::string>>> current() const = 0;
};

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  virtual const config::AppContext& context() const = 0;
  virtual StateRegistry& state() = 0;
  // Registers a service while the program runs (the set-up hook's services).
  virtual Status register_plugin(Plugin plugin) = 0;
  // Null until the deep-link service is registered.
  virtual const DeepLinkService* deep_link() const = 0;
};

}  // namespace kiv::platform
