#pragma once

#include "platform_core/app_handle.hpp"

namespace kiv::lib {

// The set-up hook: runs once on the GUI thread when the event loop starts,
// after window "main" exists and before anything else is dispatched.
Status setup_app(platform::AppHandle& app);

}  // namespace kiv::lib
