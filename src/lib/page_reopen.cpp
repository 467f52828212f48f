#include "lib/page_reopen.hpp"

#include "commands/window_file_commands.hpp"
#include "states/managed_state.hpp"

namespace kiv::lib {

std::optional<std::string> reopen_page(platform::AppCore& app, const std::string& label) {
  auto files = app.state().try_get<states::WindowFiles>();
  auto pending = app.state().try_get<states::PendingFile>();
  if (!files || !pending) return std::nullopt;
  if (auto shown = commands::requeue_window_file(*files, *pending, label)) return shown;
  // Still queued: the new page takes it as the first page would have.
  return pending->value.with([&label](const states::LabelPathMap& queued) -> std::optional<std::string> {
    const auto it = queued.find(label);
    if (it == queued.end()) return std::nullopt;
    return it->second;
  });
}

}  // namespace kiv::lib
