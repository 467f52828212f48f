/*
 * Keeps the time of the last granted reload for each window label and decides by it whether a
 * stopped page is loaded again; a separate function builds the text for the user from the outcome
 * it is given.
 */
#include "platform_core/page_restarts.hpp"

namespace kiv::platform {

bool PageRestarts::reload(const std::string& label, Clock::time_point now) {
  auto it = lastReload_.find(label);
  // A refusal leaves the stored time alone, so the period runs from the last granted reload: with
  // 60 seconds, one granted at 0 refuses 59 and grants 60.
  if (it != lastReload_.end() && now - it->second < calm_) return false;
  lastReload_.insert_or_assign(label, now);
  return true;
}

void PageRestarts::forget(std::string_view label) {
  if (auto it = lastReload_.find(label); it != lastReload_.end()) lastReload_.erase(it);
}

std::string page_stopped_message(const std::optional<std::string>& file, bool reloads) {
  if (!reloads) {
    return "The page of this window stopped again soon after it was loaded again, and changes that were not "
           "saved in it are lost.\n\nThe window closes now.";
  }
  std::string next = "The window starts again with a new diagram.";
  if (file) {
    const auto slash = file->find_last_of('/');
    const std::string name = slash == std::string::npos ? *file : file->substr(slash + 1);
    next = "The window opens \"" + name + "\" again as it was last saved.";
  }
  return "The page of this window stopped unexpectedly, and changes that were not saved in it are lost.\n\n" + next;
}

}  // namespace kiv::platform
