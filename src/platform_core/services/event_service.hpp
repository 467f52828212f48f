#pragma once
// "plugin:event|listen" and "plugin:event|unlisten": a page subscribes its
// callback to an event, for one window or for any window.

#include "platform_core/events/event_registry.hpp"
#include "platform_core/ipc/router.hpp"

namespace kiv::platform {

// The event by which the shell leaves a window's close request to its page.
inline constexpr const char* kCloseRequestedEvent = "kiv://close-requested";

void add_event_service(ipc::CommandRouter& router, EventRegistry& registry);

}  // namespace kiv::platform
