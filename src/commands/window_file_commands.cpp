/*
 * Moves file paths in and out of two stores keyed by window label, and gives the page its answers
 * as JSON.
 */
#include "commands/window_file_commands.hpp"

#include <nlohmann/json.hpp>

namespace kiv::commands {

nlohmann::json set_window_file(states::WindowFiles& files, const std::string& label,
                               std::optional<std::string> path) {
  files.set(label, std::move(path));
  return nullptr;
}

nlohmann::json get_pending_file(states::PendingFile& pending, const std::string& label) {
  auto path = pending.take(label);
  return path ? nlohmann::json(std::move(*path)) : nlohmann::json(nullptr);
}

std::optional<std::string> requeue_window_file(states::WindowFiles& files, states::PendingFile& pending,
                                               const std::string& label) {
  // One lock at a time: take from the one, then insert into the other.
  std::optional<std::string> path = files.take(label);
  // Copied rather than moved, because the path is also the return value; a window without an entry
  // queues nothing.
  if (path) pending.insert(label, *path);
  return path;
}

}  // namespace kiv::commands
