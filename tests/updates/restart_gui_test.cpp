// The program's restart on a real GTK event loop: the new process starts and
// the loop ends, while the asking worker waits.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <thread>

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
      20,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      &timedOut);
  gtk_main();
  ASSERT_FALSE(timedOut);

  for (int i = 0; i < 100 && !std::filesystem::exists(marker); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace kiv::updates
