#include "platform/worker_pool.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <latch>

#include "platform/main_thread.hpp"

namespace kiv::platform {
namespace {

using namespace std::chrono_literals;

TEST(WorkerPool, BlockedTasksDoNotHoldUpLaterOnes) {
  // Pools live as long as the process.
  WorkerPool& pool = *new WorkerPool(4);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  for (int i = 0; i < 3; ++i) pool.spawn([released] { released.wait(); });
  std::promise<void> ran;
  pool.spawn([&] { ran.set_value(); });
  EXPECT_EQ(ran.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_EQ(pool.thread_count(), 4u);
  release.set_value();
}

TEST(WorkerPool, ThreadsAreReusedAndLimited) {
  WorkerPool& pool = *new WorkerPool(2);
  std::latch done(20);
  for (int i = 0; i < 20; ++i) pool.spawn([&] { done.count_down(); });
  done.wait();
  EXPECT_LE(pool.thread_count(), 2u);
}

TEST(GuiThread, CallsFromTheGuiThreadRunAtOnce) {
  mark_gui_thread();
  EXPECT_TRUE(is_gui_thread());
  EXPECT_EQ(call_on_gui([] { return 42; }), 42);
  std::async(std::launch::async, [] { EXPECT_FALSE(is_gui_thread()); }).wait();
}

}  // namespace
}  // namespace kiv::platform
