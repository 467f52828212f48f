#pragma once
// The two commands that open further windows. Both take the next number of
// one process-wide counter for the window's label, build the window with the
// same settings and move it to the position the page asked for. They run on
// a worker; the builds themselves happen on the GUI thread.

#include <atomic>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "config/builtin_config.hpp"
#include "platform_core/window_builder.hpp"
#include "states/managed_state.hpp"

namespace kiv::commands {

// Never decreased or reset; a number once taken is used up, also when its
// window could not be built.
extern std::atomic<std::uint64_t> WINDOW_COUNTER;

// "window-w" + the number as 16 lower-case hexadecimal digits.
std::string window_label(std::uint64_t number);

// A requested coordinate as a signed 32-bit pixel position: NaN gives 0,
// anything else is clamped to the i32 range and truncated toward zero.
std::int32_t position_to_i32(double value);

// Page "/", title "KIV Strovo", 1280 x 800, at least 800 x 500; everything
// else at the shell's defaults.
config::WindowSpec further_window_spec(std::string label);

// Both answer null, or the build's error text.
Result<nlohmann::json> open_new_window(platform::WindowBuilder& windows, double x, double y,
                                       std::atomic<std::uint64_t>& counter = WINDOW_COUNTER);
// The path is queued for the new window's page before the window exists.
Result<nlohmann::json> open_file_in_new_window(platform::WindowBuilder& windows, states::PendingFile& pending,
                                               std::string path, double x, double y,
                                               std::atomic<std::uint64_t>& counter = WINDOW_COUNTER);

}  // namespace kiv::commands
