/*
 * Gives each service a fixed text name. The switch has no default, so compiler warnings can point
 * out a new enumerator without a name.
 */
#include "platform_core/plugin_host.hpp"

namespace kiv::platform {

std::string_view plugin_name(Plugin plugin) {
  switch (plugin) {
    case Plugin::DeepLink: return "deep-link";
    case Plugin::FileSystem: return "fs";
    case Plugin::Dialog: return "dialog";
    case Plugin::Opener: return "opener";
    case Plugin::WindowState: return "window-state";
    case Plugin::Updater: return "updater";
    case Plugin::Process: return "process";
  }
  return "unknown";
}

}  // namespace kiv::platform
