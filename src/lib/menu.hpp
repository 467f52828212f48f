#pragma once
// The application menu and the routing of its commands to the window that
// last had focus.

#include <string>

#include "platform_core/app_core.hpp"
#include "platform_core/menu/menu_model.hpp"
#include "platform_core/open_windows.hpp"
#include "platform_core/page_events.hpp"

namespace kiv::lib {

// The four submenus "KIV Strovo", "File", "Edit" and "View". The first
// failure of `factory` ends the build and is returned.
Result<platform::MenuModel> build_menu(platform::MenuFactory& factory);

// The event a menu command sends to its window's page, or none: "file-close"
// closes the window instead, and unknown ids do nothing.
std::optional<std::string> menu_event_name(const std::string& id);

// Sends the command to the page of the last focused window (or "main" when
// that one is gone), or requests that window's close for "file-close".
void handle_menu_event(platform::AppCore& app, platform::OpenWindows& windows, platform::PageEvents& pages,
                       const std::string& id);

}  // namespace kiv::lib
