#pragma once
// The whole of what the shell hands the program's hooks (set-up, dispatch,
// run events, page reopening): every role at once. The program's own code
// takes the narrowest role it needs; only the hooks take this.

#include "platform/app_core.hpp"
#include "platform/menu_host.hpp"
#include "platform/open_windows.hpp"
#include "platform/page_events.hpp"
#include "platform/plugin_host.hpp"
#include "platform/program_launch.hpp"
#include "platform/window_builder.hpp"
#include "platform/workers.hpp"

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
