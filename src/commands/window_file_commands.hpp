#pragma once
// The two commands through which a page takes the file queued for its window
// and reports the file it shows. Keyed by the calling window's label only.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "states/managed_state.hpp"

namespace kiv::commands {

// A path replaces the window's entry; none removes it. Answers null.
nlohmann::json set_window_file(states::WindowFiles& files, const std::string& label,
                               std::optional<std::string> path);

// Takes the window's queued path (once), or answers null.
nlohmann::json get_pending_file(states::PendingFile& pending, const std::string& label);

// The window's page is loaded again after its web process ended: the file it
// showed moves from `WindowFiles` to `PendingFile`, so that the new page
// opens it at start-up and reports it again. Answers that path.
std::optional<std::string> requeue_window_file(states::WindowFiles& files, states::PendingFile& pending,
                                               const std::string& label);

}  // namespace kiv::commands
