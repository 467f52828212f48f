#include "platform_core/worker_pool.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform_core/main_thread.hpp"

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

TEST(WorkerPool, OneWindowsBacklogNeverTakesEveryThread) {
  WorkerPool& pool = *new WorkerPool(4, 2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Shared: the first window's last calls run after the test has ended.
  auto started = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < 12; ++i) pool.spawn("window-a", [started, released] { ++*started; released.wait(); });
  // The other window and the program's own work start while all of the
  // first window's calls still wait.
  std::promise<void> other, own;
  pool.spawn("window-b", [&] { other.set_value(); });
  pool.spawn([&] { own.set_value(); });
  EXPECT_EQ(other.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_EQ(own.get_future().wait_for(5s), std::future_status::ready);
  // No more than its share of the threads ever ran the first window's calls.
  EXPECT_LE(started->load(), 2);
  release.set_value();
}

TEST(WorkerPool, WindowsTakeTurnsWhateverTheyQueued) {
  WorkerPool& pool = *new WorkerPool(1);
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::mutex mutex;
  std::vector<std::string> order;
  std::latch done(6);
  // The only thread waits while both windows queue their calls.
  pool.spawn([opened] { opened.wait(); });
  const auto task = [&](std::string name) {
    return [&, name] {
      {
        std::lock_guard lock(mutex);
        order.push_back(name);
      }
      done.count_down();
    };
  };
  for (const char* name : {"a1", "a2", "a3", "a4"}) pool.spawn("window-a", task(name));
  pool.spawn("window-b", task("b1"));
  pool.spawn("window-b", task("b2"));
  open.set_value();
  done.wait();
  EXPECT_EQ(order, (std::vector<std::string>{"a1", "b1", "a2", "b2", "a3", "a4"}));
}

TEST(GuiThread, CallsFromTheGuiThreadRunAtOnce) {
  mark_gui_thread();
  EXPECT_TRUE(is_gui_thread());
  EXPECT_EQ(call_on_gui([] { return 42; }), 42);
  std::async(std::launch::async, [] { EXPECT_FALSE(is_gui_thread()); }).wait();
}

// Runs what the default main context has ready until it has nothing left.
void run_loop_dry() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

TEST(GuiThread, LoopTasksWaitForALaterTurnAndGoInPriorityOrder) {
  mark_gui_thread();
  std::vector<std::string> ran;
  LoopTasks later;
  later.queue([&] { ran.push_back("default"); }, G_PRIORITY_DEFAULT);
  later.queue(
      [&] {
        ran.push_back("high");
        later.queue([&] { ran.push_back("queued by high"); }, G_PRIORITY_DEFAULT);
      },
      G_PRIORITY_HIGH);
  run_on_gui_thread([&] { ran.push_back("at once"); });
  EXPECT_EQ(ran, (std::vector<std::string>{"at once"}));
  run_loop_dry();
  EXPECT_EQ(ran, (std::vector<std::string>{"at once", "high", "default", "queued by high"}));
}

TEST(GuiThread, LoopTasksLeftWhenTheirOwnerGoesNeverRunAndAreFreed) {
  mark_gui_thread();
  auto held = std::make_shared<int>(0);
  bool ran = false;
  {
    LoopTasks later;
    later.queue([&ran, held] { ran = true; }, G_PRIORITY_DEFAULT);
    later.queue([&ran, held] { ran = true; }, G_PRIORITY_HIGH);
    EXPECT_EQ(held.use_count(), 3);
  }
  EXPECT_EQ(held.use_count(), 1);
  run_loop_dry();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace kiv::platform
