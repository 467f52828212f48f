#pragma once
// What a window's page opens when it is loaded again after its web process
// ended on its own.

#include <optional>
#include <string>

#include "platform_core/app_core.hpp"

namespace kiv::lib {

// Queues for the window's new page the file that its page showed, and
// answers the path that the new page will open: that file, or the file that
// was queued for the page and that the page did not take before it ended.
// None when the new page starts with a new diagram.
std::optional<std::string> reopen_page(platform::AppCore& app, const std::string& label);

}  // namespace kiv::lib
