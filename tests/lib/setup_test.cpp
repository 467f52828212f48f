/*
 * Runs the set-up hook against a recording application and checks what it leaves behind: plug-ins
 * registered in a fixed order, the shared states with their starting values, a launch file queued
 * for main and one background task. Registration comes before the states and the task, so a
 * refused plug-in leaves neither. The remaining tests use the state types without the hook: a take
 * empties what it returns, and a later store replaces an earlier one. Misusing a state ends the
 * process with code 101, which needs death tests.
 */
#include <gtest/gtest.h>

#include <thread>

#include "config/app_context.hpp"
#include "lib/setup.hpp"
#include "setup_app_fake.hpp"
#include "states/managed_state.hpp"
#include "updates/pending_update.hpp"

namespace kiv::lib {
namespace {

using platform::Plugin;
using states::LastFocused;
using states::PendingFile;
using states::WindowFiles;
using updates::PendingUpdate;

using FakeApp = testing::SetupApp;

TEST(SetupHook, RegistersServicesAndStatesInOrder) {
  FakeApp app;
  ASSERT_TRUE(setup_app(app));
  EXPECT_EQ(app.registered, (std::vector<Plugin>{Plugin::WindowState, Plugin::Updater, Plugin::Process}));
  EXPECT_EQ(app.states.get<LastFocused>()->copy(), "main");
  EXPECT_TRUE(app.states.get<PendingFile>()->value.copy().empty());
  EXPECT_TRUE(app.states.get<WindowFiles>()->value.copy().empty());
  EXPECT_FALSE(app.states.get<PendingUpdate>()->take());
  EXPECT_EQ(app.spawned.size(), 1u);  // the start-up update check
}

TEST(SetupHook, QueuesTheFirstLaunchFileForMain) {
  FakeApp app;
  // The https address is passed over, the second is the first local diagram and has its %20
  // decoded, and the third is not queued behind it, so the second take finds nothing.
  app.deepLink.urls = std::vector<std::string>{"https://x.example/a.kiv", "file:///tmp/a%20b.kiv",
                                               "file:///tmp/c.bpmn"};
  ASSERT_TRUE(setup_app(app));
  auto pending = app.states.get<PendingFile>();
  EXPECT_EQ(pending->take("main"), "/tmp/a b.kiv");
  EXPECT_EQ(pending->take("main"), std::nullopt);
}

// The fake's list stays unset, so the look-up succeeds with no list at all, and set-up must go on
// as usual.
TEST(SetupHook, NothingQueuedWithoutALaunchList) {
  FakeApp app;
  ASSERT_TRUE(setup_app(app));
  EXPECT_EQ(app.states.get<PendingFile>()->take("main"), std::nullopt);
}

TEST(SetupHook, AFailedRegistrationStopsTheHook) {
  FakeApp app;
  // Updater is the second of three: WindowState stays registered, and Process is not attempted.
  app.failing = Plugin::Updater;
  const Status s = setup_app(app);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "cannot register updater");
  EXPECT_EQ(app.registered, (std::vector<Plugin>{Plugin::WindowState}));
  // try_get answers null for an absent state, where get would end the test process.
  EXPECT_EQ(app.states.try_get<PendingFile>(), nullptr);
  EXPECT_TRUE(app.spawned.empty());
}

TEST(ManagedState, PendingFileIsConsumedOncePerLabel) {
  PendingFile pending;
  pending.insert("window-w0000000000000000", "/a.kiv");
  pending.insert("window-w0000000000000001", "/b.kiv");
  // A second file for the same label replaces /a.kiv, and the other label keeps its own.
  pending.insert("window-w0000000000000000", "/c.kiv");
  EXPECT_EQ(pending.take("window-w0000000000000000"), "/c.kiv");
  EXPECT_EQ(pending.take("window-w0000000000000000"), std::nullopt);
  EXPECT_EQ(pending.take("window-w0000000000000001"), "/b.kiv");
}

TEST(ManagedState, WindowFilesSetReplaceAndRemove) {
  WindowFiles files;
  files.set("main", "/a.kiv");
  files.set("main", "/b.kiv");
  EXPECT_EQ(files.value.copy().at("main"), "/b.kiv");
  // Setting no path removes the entry; it does not keep the label with an empty value.
  files.set("main", std::nullopt);
  EXPECT_TRUE(files.value.copy().empty());
}

TEST(ManagedState, PendingUpdateKeepsTheLastStore) {
  PendingUpdate pending;
  // The store may come from another thread. Joining before the second store fixes the order, so
  // 0.4.8 must win.
  std::thread a([&] { pending.store({updates::UpdateRecord{.version = "0.4.7"}, {1}}); });
  a.join();
  pending.store({updates::UpdateRecord{.version = "0.4.8"}, {2}});
  auto taken = pending.take();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->update.version, "0.4.8");
  EXPECT_FALSE(pending.take());
}

using ManagedStateDeathTest = ::testing::Test;

TEST_F(ManagedStateDeathTest, APoisonedLockIsFatal) {
  // This style runs the test binary afresh for the child process, so threads of the parent cannot
  // disturb it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        LastFocused focused;
        try {
          // The exception leaves while the lock is held, which poisons it. Catching it outside
          // does not undo that, so the copy that follows is what exits.
          focused.value.with([](std::string&) -> int { throw std::runtime_error("torn"); });
        } catch (const std::runtime_error&) {
        }
        focused.copy();
      },
      ::testing::ExitedWithCode(101), "the lock of LastFocused is poisoned");
}

TEST_F(ManagedStateDeathTest, AMissingRequiredStateIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::StateRegistry states;
  EXPECT_EXIT(states.get<LastFocused>(), ::testing::ExitedWithCode(101),
              "state not managed: LastFocused");
}

}  // namespace
}  // namespace kiv::lib
