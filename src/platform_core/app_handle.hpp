#pragma once
// The whole of what the shell hands the program's hooks (set-up, dispatch,
// run events, page reopening): every role at once. The program's own code
// takes the narrowest role it needs; only the hooks take this.

#include "platform_core/app_core.hpp"
#include "platform_core/menu_host.hpp"
#include "platform_core/open_windows.hpp"
#include "platform_core/page_events.hpp"
#include "platform_core/plugin_host.hpp"
#include "platform_core/program_launch.hpp"
#include "platform_core/window_builder.hpp"
#include "platform_core/workers.hpp"

namespace kiv::platform {

class AppHandle : public AppCore,
                  public PluginHost,
                  public WindowBuilder,
                  public OpenWindows,
                  public PageEvents,
                  public Workers,
                  public ProgramLaunch,
                  public MenuHost {};

}  // namespace kiv::platform
