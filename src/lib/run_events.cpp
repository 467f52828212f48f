#include "lib/run_events.hpp"

#include "states/managed_state.hpp"

namespace kiv::lib {

void handle_run_event(platform::AppCore& app, const platform::RunEvent& event) {
  using Kind = platform::RunEvent::Kind;
  switch (event.kind) {
    case Kind::WindowFocused:
      if (auto focused = app.state().try_get<states::LastFocused>()) {
        std::string label = event.label;  // copied before the lock is taken
        focused->replace(std::move(label));
      }
      break;
    case Kind::WindowCloseRequested:
      // Bookkeeping only: whether the window closes is not decided here.
      if (auto files = app.state().try_get<states::WindowFiles>()) files->remove(event.label);
      break;
    default:
      break;
  }
}

}  // namespace kiv::lib
