#pragma once
// The scripts the shell installs into every page before the page's own.

#include <string>
#include <string_view>

namespace kiv::platform::ipc {

// Defines window.__KIV_IPC__ for the page of the window `label`.
std::string bootstrap_script(std::string_view label);

// Passes links that open a new browsing context to the opener.
std::string_view link_click_script();

}  // namespace kiv::platform::ipc
