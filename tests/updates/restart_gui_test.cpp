// The program's restart on a real GTK event loop: the new process starts and
// the loop ends, while the asking worker waits.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <thread>

#include "../wait_bounds.hpp"
#include "fakes.hpp"
#include "updates/restarter.hpp"

namespace kiv::updates {
namespace {

TEST(ShellRestart, StartsTheProgramAgainAndEndsTheEventLoop) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display";
  testing::ScratchDir dir;
  const std::filesystem::path marker = dir.path() / "started with this argument";

  // The worker never comes back from the restart.
  std::thread([marker] { ShellRestarter().restart("/usr/bin/touch", {marker.string()}); }).detach();
  bool timedOut = false;
  g_timeout_add_seconds(
      static_cast<guint>(kiv::testing::wait_bound_ms() / 1000),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      &timedOut);
  gtk_main();
  ASSERT_FALSE(timedOut);

  // The new process writes it in its own time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kiv::testing::wait_bound_ms());
  while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace kiv::updates
