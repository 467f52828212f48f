/*
 * Turns a page's request into a labelled window at a given position. The number drawn from the
 * counter becomes the label, and that label ties together the window's spec and, for a file, the
 * path queued for its page. A failed build gives the page its error; a failed move does not.
 */
#include "commands/window_commands.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

namespace kiv::commands {
namespace {

Result<nlohmann::json> build_and_move(platform::WindowBuilder& windows, const std::string& label, double x,
                                      double y) {
  auto built = windows.build_window(further_window_spec(label));
  if (!built) return Error{built.error()};
  // Where the window ends up when the move fails is the shell's affair.
  (void)windows.move_window(built.value(), position_to_i32(x), position_to_i32(y));
  return nlohmann::json(nullptr);
}

}  // namespace

std::atomic<std::uint64_t> WINDOW_COUNTER{0};

std::string window_label(std::uint64_t number) {
  // Room for 16 digits and the closing NUL; number 26 gives "window-w000000000000001a".
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(number));
  return std::string("window-w") + digits;
}

std::int32_t position_to_i32(double value) {
  // NaN would pass both comparisons below and reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  // Values outside the range must not reach the cast either; -3.7 does and becomes -3.
  if (value <= kMin) return std::numeric_limits<std::int32_t>::min();
  if (value >= kMax) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::trunc(value));
}

config::WindowSpec further_window_spec(std::string label) {
  config::WindowSpec spec;
  spec.label = std::move(label);
  spec.url = config::WindowUrl{config::WindowUrl::Kind::App, "/"};
  spec.title = config::kDefaultWindowTitle;
  spec.width = 1280;
  spec.height = 800;
  spec.minWidth = 800;
  spec.minHeight = 500;
  return spec;
}

Result<nlohmann::json> open_new_window(platform::WindowBuilder& windows, double x, double y,
                                       std::atomic<std::uint64_t>& counter) {
  // fetch_add returns the number before the addition, in one atomic step, so calls on different
  // workers do not draw the same one.
  const std::string label = window_label(counter.fetch_add(1));
  return build_and_move(windows, label, x, y);
}

Result<nlohmann::json> open_file_in_new_window(platform::WindowBuilder& windows, states::PendingFile& pending,
                                               std::string path, double x, double y,
                                               std::atomic<std::uint64_t>& counter) {
  const std::string label = window_label(counter.fetch_add(1));
  pending.insert(label, std::move(path));
  return build_and_move(windows, label, x, y);
}

}  // namespace kiv::commands
