// The program's restart on a real GTK event loop: the new process starts and
// the loop ends, while the asking worker waits.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "../wait_bounds.hpp"
#include "fakes.hpp"
#include "updates/restarter.hpp"

namespace kiv::updates {
namespace {

// Runs the restart from a worker, as the installation does, and waits for
// the event loop to end; false when it did not.
bool restart_ends_the_loop(ShellRestarter restarter, std::filesystem::path program,
                           std::vector<std::string> arguments) {
  // The worker never comes back from the restart.
  std::thread([restarter = std::move(restarter), program, arguments]() mutable {
    restarter.restart(program, arguments);
  }).detach();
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
  return !timedOut;
}

// The new process writes it in its own time.
bool appears(const std::filesystem::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kiv::testing::wait_bound_ms());
  while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::filesystem::exists(file);
}

TEST(ShellRestart, StartsTheProgramAgainAndEndsTheEventLoop) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display";
  testing::ScratchDir dir;
  const std::filesystem::path marker = dir.path() / "started with this argument";

  ASSERT_TRUE(restart_ends_the_loop(ShellRestarter(), "/usr/bin/touch", {marker.string()}));
  EXPECT_TRUE(appears(marker));
}

TEST(ShellRestart, GivesTheNewProcessTheEnvironmentGiven) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display";
  testing::ScratchDir dir;
  const std::filesystem::path written = dir.path() / "environment";
  const std::filesystem::path done = dir.path() / "done";

  ASSERT_TRUE(restart_ends_the_loop(ShellRestarter({"KIV_GIVEN=given value"}), "/bin/sh",
                                    {"-c", "printf %s \"$KIV_GIVEN\" > \"$0\" && : > \"$1\"", written.string(),
                                     done.string()}));
  ASSERT_TRUE(appears(done));
  std::ifstream in(written);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "given value");
}

}  // namespace
}  // namespace kiv::updates
