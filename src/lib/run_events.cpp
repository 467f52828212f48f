#include "lib/run_events.hpp"

namespace kiv::lib {

void handle_run_event(platform::AppHandle&, const platform::RunEvent&) {}

}  // namespace kiv::lib
