/*
 * Exercises how a page's command reaches its body: the name is matched, the place to run is
 * chosen, arguments are gathered and an answer comes back. The fixture sends calls from window
 * `main` through `dispatch_command` to a fake app that records windows, moves and handed-over
 * tasks, while a log keeps the answers. The tests read both right after a call, so they count on
 * the fake having finished its tasks by then. Labels come from the global `WINDOW_COUNTER`, which
 * the set-up resets so that they start at number 0. The last tests call the helpers directly.
 */
#include "commands/dispatch.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "commands/fake_app.hpp"
#include "commands/window_commands.hpp"
#include "commands/window_file_commands.hpp"
#include "platform_core/ipc/router.hpp"
#include "states/managed_state.hpp"

namespace kiv::commands {
namespace {

using nlohmann::json;
using platform::ipc::Answer;
using platform::ipc::Invocation;

// The tests keep pointers to the managed `PendingFile` and `WindowFiles`, so they can prepare an
// entry and look at what a command left. Members are destroyed in reverse order, so the held
// responders go before the log that made them.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    app.states.manage(pending);
    app.states.manage(files);
    WINDOW_COUNTER.store(0);
  }

  // Dispatches from window "main"; answers whether the call was taken.
  bool call(const std::string& command, json args, std::optional<platform::ipc::Bytes> body = {}) {
    Invocation inv;
    inv.windowLabel = inv.webviewLabel = "main";
    inv.command = command;
    inv.args = std::move(args);
    inv.body = std::move(body);
    // Kept, so that an unanswered call shows as no answer at all.
    held.push_back(log.responder());
    return dispatch_command(app, updates, std::move(inv), held.back());
  }
  // This is the first answer of the test, however many calls followed. `at` throws when nothing
  // has answered yet, which fails the test instead of reading past the end.
  const Answer& answer() const { return log.answers.at(0); }

  testing::FakeApp app;
  UpdateCommands updates;
  testing::AnswerLog log;
  std::vector<platform::ipc::ResponderPtr> held;
  std::shared_ptr<states::PendingFile> pending = std::make_shared<states::PendingFile>();
  std::shared_ptr<states::WindowFiles> files = std::make_shared<states::WindowFiles>();
};

struct FailureCase {
  const char* command;
  const char* args;  // JSON, or "bytes" for a bytes body
  const char* text;
};

class ArgumentFailures : public Dispatch, public ::testing::WithParamInterface<FailureCase> {};

// The entries for `main` are set first, because a command that touched its state before checking
// its arguments would show as a changed or missing entry.
TEST_P(ArgumentFailures, AnswerTheGatheringTextAndChangeNothing) {
  const FailureCase& c = GetParam();
  const bool bytes = std::string_view(c.args) == "bytes";
  files->set("main", "/before.kiv");
  pending->insert("main", "/queued.kiv");
  // A bytes call carries an empty object as its arguments too. The expected text names the bytes
  // payload and not a missing key, so the body has to be considered first.
  ASSERT_TRUE(call(c.command, bytes ? json::object() : json::parse(c.args),
                   bytes ? std::optional<platform::ipc::Bytes>({1, 2}) : std::nullopt));
  ASSERT_EQ(log.answers.size(), 1u);
  EXPECT_EQ(answer().kind, Answer::Kind::Failure);
  EXPECT_EQ(answer().failure, c.text);
  // No label number taken, no window, nothing queued or changed.
  EXPECT_EQ(WINDOW_COUNTER.load(), 0u);
  EXPECT_TRUE(app.built.empty());
  EXPECT_EQ(files->value.copy(), (states::LabelPathMap{{"main", "/before.kiv"}}));
  EXPECT_EQ(pending->value.copy(), (states::LabelPathMap{{"main", "/queued.kiv"}}));
}

// Arguments are gathered in parameter order and the first bad one is named: with `x` as a list and
// `y` as a map the text is about `x`, and a wrong `y` is reported once `path` and `x` have passed.
// A body that is not an object is reported under the command's first parameter. Numbers keep their
// kind in the text, so 5 is an integer and 1.5 a floating point.
INSTANTIATE_TEST_SUITE_P(
    Texts, ArgumentFailures,
    ::testing::Values(
        FailureCase{"open_new_window", R"({"x":1})",
                    "invalid args `y` for command `open_new_window`: command open_new_window missing required key y"},
        FailureCase{"open_new_window", R"({"x":"100","y":1})",
                    "invalid args `x` for command `open_new_window`: invalid type: string \"100\", expected f64"},
        FailureCase{"open_new_window", R"({"x":null,"y":1})",
                    "invalid args `x` for command `open_new_window`: invalid type: null, expected f64"},
        FailureCase{"open_new_window", R"({"x":true,"y":1})",
                    "invalid args `x` for command `open_new_window`: invalid type: boolean `true`, expected f64"},
        FailureCase{"open_new_window", R"({"x":[],"y":{}})",
                    "invalid args `x` for command `open_new_window`: invalid type: sequence, expected f64"},
        // A body that is not an object is of the wrong type, not an empty object.
        FailureCase{"open_new_window", R"([1,2])",
                    "invalid args `x` for command `open_new_window`: invalid type: sequence, expected a map"},
        FailureCase{"set_window_file", R"("garbage")",
                    "invalid args `path` for command `set_window_file`: invalid type: string \"garbage\", "
                    "expected a map"},
        FailureCase{"set_window_file", R"([1])",
                    "invalid args `path` for command `set_window_file`: invalid type: sequence, expected a map"},
        FailureCase{"set_window_file", "null",
                    "invalid args `path` for command `set_window_file`: invalid type: null, expected a map"},
        FailureCase{"open_file_in_new_window", "7",
                    "invalid args `path` for command `open_file_in_new_window`: invalid type: integer `7`, "
                    "expected a map"},
        FailureCase{"open_new_window", "bytes",
                    "invalid args `x` for command `open_new_window`: command open_new_window expected a value "
                    "for key x but the IPC call used a bytes payload"},
        FailureCase{"open_file_in_new_window", R"({"x":1,"y":2})",
                    "invalid args `path` for command `open_file_in_new_window`: command open_file_in_new_window "
                    "missing required key path"},
        FailureCase{"open_file_in_new_window", R"({"path":5,"x":1,"y":2})",
                    "invalid args `path` for command `open_file_in_new_window`: invalid type: integer `5`, "
                    "expected a string"},
        FailureCase{"open_file_in_new_window", R"({"path":"/a.kiv","x":1,"y":{"v":1}})",
                    "invalid args `y` for command `open_file_in_new_window`: invalid type: map, expected f64"},
        FailureCase{"set_window_file", R"({"path":5})",
                    "invalid args `path` for command `set_window_file`: invalid type: integer `5`, expected a string"},
        FailureCase{"set_window_file", R"({"path":1.5})",
                    "invalid args `path` for command `set_window_file`: invalid type: floating point `1.5`, "
                    "expected a string"},
        FailureCase{"set_window_file", R"({"path":-3})",
                    "invalid args `path` for command `set_window_file`: invalid type: integer `-3`, expected a string"},
        FailureCase{"set_window_file", "bytes",
                    "invalid args `path` for command `set_window_file`: command set_window_file expected a value "
                    "for key path but the IPC call used a bytes payload"}));

// Names match exactly, in letter case and in spaces. For a name it does not know the dispatcher
// returns false without answering, so that the caller can still do so.
TEST_F(Dispatch, UnknownNamesAreLeftToTheShell) {
  for (const char* name : {"Open_new_window", " get_pending_file", "get_pending_file ", "GET_STARTUP_ARGS",
                           "plugin:fs|read_text_file", ""}) {
    EXPECT_FALSE(call(name, json::object())) << name;
  }
  EXPECT_TRUE(log.answers.empty());
  EXPECT_EQ(app.spawned, 0);
}

// Each command runs where it always has: the GUI thread answers in place, a
// window's worker takes turns with that window's other tasks.
TEST_F(Dispatch, EachCommandRunsInItsPlace) {
  struct PlaceCase {
    const char* command;
    CommandPlace place;
  };
  const PlaceCase cases[] = {
      {"set_window_file", CommandPlace::GuiThread},
      {"get_pending_file", CommandPlace::GuiThread},
      {"get_startup_args", CommandPlace::GuiThread},
      {"open_new_window", CommandPlace::WindowWorker},
      {"open_file_in_new_window", CommandPlace::WindowWorker},
      {"check_for_updates", CommandPlace::GuiThread},
      {"install_update", CommandPlace::AnyWorker},
      {"answer_relaunch", CommandPlace::GuiThread},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(command_place(c.command), c.place);
    // `app` and `log` gather over the whole loop, so each turn compares with the counts from
    // before its own call.
    const int spawnedBefore = app.spawned;
    const std::size_t windowTasksBefore = app.windowTasks.size();
    const std::size_t answersBefore = log.answers.size();
    // Arguments that no command accepts: each answers once, wherever it ran.
    ASSERT_TRUE(call(c.command, json::array()));
    EXPECT_EQ(log.answers.size(), answersBefore + 1);
    // A task for a window's worker raises both counts: `open_new_window` adds one to `spawned` and
    // one to `windowTasks`, `install_update` adds to `spawned` alone, and a command answered in
    // place adds to neither.
    const bool onWorker = app.spawned == spawnedBefore + 1;
    const bool onWindowsWorker = app.windowTasks.size() == windowTasksBefore + 1;
    if (onWindowsWorker) {
      EXPECT_EQ(app.windowTasks.back(), "main");
    }
    const CommandPlace seen = !onWorker         ? CommandPlace::GuiThread
                              : onWindowsWorker ? CommandPlace::WindowWorker
                                                : CommandPlace::AnyWorker;
    EXPECT_EQ(seen, c.place);
  }
  for (const char* name : {"Open_new_window", "plugin:fs|read_text_file", "get_pending_file ", ""}) {
    EXPECT_EQ(command_place(name), std::nullopt) << name;
  }
}

// A name the program does not know reaches the page as before, from the
// router that asked the dispatcher.
TEST_F(Dispatch, AnUnknownCommandIsNotFound) {
  const config::CommandAuthority authority{{}, {}};
  platform::ipc::CommandRouter router(authority);
  // The false from `dispatch_command` goes back to the router, which then gives the not-found
  // answer itself.
  router.set_dispatcher([this](Invocation&& call, platform::ipc::ResponderPtr reply) {
    return dispatch_command(app, updates, std::move(call), std::move(reply));
  });
  for (const char* name : {"open_new_windows", "Get_startup_args", ""}) {
    Invocation inv;
    inv.windowLabel = inv.webviewLabel = "main";
    inv.command = name;
    router.route(std::move(inv), log.responder());
  }
  ASSERT_EQ(log.answers.size(), 3u);
  EXPECT_EQ(log.answers[0].failure, "Command open_new_windows not found");
  EXPECT_EQ(log.answers[1].failure, "Command Get_startup_args not found");
  EXPECT_EQ(log.answers[2].failure, "Command  not found");
  EXPECT_EQ(app.spawned, 0);
}

// Reading a pending file takes it out: the first call gets the path of `main`, the second gets
// null. The other window's entry is still there afterwards, so the lookup goes by the calling
// window. The path with a space, `#` and `ä` must come through unchanged.
TEST_F(Dispatch, WindowFileCommandsUseTheCallingWindowsEntry) {
  pending->insert("window-w0000000000000001", "/b.kiv");
  pending->insert("main", "/a b#ä.kiv");
  ASSERT_TRUE(call("get_pending_file", json::object()));
  ASSERT_TRUE(call("get_pending_file", {{"ignored", 1}}));
  EXPECT_EQ(log.answers[0].value, "/a b#ä.kiv");
  EXPECT_EQ(log.answers[1].value, nullptr);
  EXPECT_EQ(pending->take("window-w0000000000000001"), "/b.kiv");

  ASSERT_TRUE(call("set_window_file", {{"path", "/one.kiv"}}));
  // An empty path is stored like another path: it replaces `/one.kiv` and stays as an entry. The
  // later call without `path` removes the entry.
  ASSERT_TRUE(call("set_window_file", {{"path", ""}}));
  EXPECT_EQ(files->value.copy(), (states::LabelPathMap{{"main", ""}}));
  ASSERT_TRUE(call("set_window_file", json::object()));
  EXPECT_TRUE(files->value.copy().empty());
  ASSERT_TRUE(call("set_window_file", {{"path", nullptr}}));
  for (std::size_t i = 2; i < log.answers.size(); ++i) EXPECT_EQ(log.answers[i].value, nullptr);
  EXPECT_EQ(app.spawned, 0);  // answered in place
}

// `requeue_window_file` moves the path from the window's entry to the pending files, where a
// reloaded page can take it. A window without a file gets nothing, and no empty entry is queued
// for it.
TEST(WindowFiles, AReloadedPageGetsItsWindowsFileQueued) {
  states::WindowFiles files;
  states::PendingFile pending;
  files.set("main", "/h/intake.kiv");
  files.set("window-w0000000000000000", "/h/other.kiv");
  EXPECT_EQ(requeue_window_file(files, pending, "main"), "/h/intake.kiv");
  EXPECT_EQ(pending.take("main"), "/h/intake.kiv");
  // The new page reports the file again once it has opened it.
  EXPECT_EQ(files.value.copy(), (states::LabelPathMap{{"window-w0000000000000000", "/h/other.kiv"}}));
  EXPECT_EQ(requeue_window_file(files, pending, "window-w0000000000000001"), std::nullopt);
  EXPECT_EQ(pending.take("window-w0000000000000001"), std::nullopt);
}

// The call is taken, since the name is known, and then fails because `bare` has no states
// registered. The page gets this failure as its answer; the dispatcher does not return false.
TEST_F(Dispatch, AMissingStateNamesTheParameterAndTheCommand) {
  testing::FakeApp bare;
  Invocation inv;
  inv.windowLabel = "main";
  inv.command = "get_pending_file";
  ASSERT_TRUE(dispatch_command(bare, updates, std::move(inv), log.responder()));
  EXPECT_EQ(answer().failure, "invalid args `state` for command `get_pending_file`: state PendingFile is not managed");
}

TEST_F(Dispatch, StartupArgumentsComeAsTheyAre) {
  ASSERT_TRUE(call("get_startup_args", {{"x", 1}}));
  EXPECT_EQ(answer().value, json::parse(R"(["prog","a","b"])"));
}

TEST_F(Dispatch, OpenNewWindowBuildsOnAWorkerAndMovesToThePosition) {
  ASSERT_TRUE(call("open_new_window", {{"x", 130.9}, {"y", -0.5}, {"extra", "ignored"}}));
  ASSERT_TRUE(call("open_file_in_new_window", {{"path", "/missing.kiv"}, {"x", 100}, {"y", 200.5}}));
  EXPECT_EQ(app.spawned, 2);
  ASSERT_EQ(app.built.size(), 2u);
  const config::WindowSpec& spec = app.built[0];
  EXPECT_EQ(spec.label, "window-w0000000000000000");
  EXPECT_EQ(spec.url, (config::WindowUrl{config::WindowUrl::Kind::App, "/"}));
  EXPECT_EQ(spec.title, "KIV Strovo");
  EXPECT_EQ(spec.width, 1280);
  EXPECT_EQ(spec.height, 800);
  EXPECT_EQ(spec.minWidth, 800);
  EXPECT_EQ(spec.minHeight, 500);
  EXPECT_FALSE(spec.x || spec.y || spec.maxWidth || spec.maxHeight);
  EXPECT_EQ(app.built[1].label, "window-w0000000000000001");
  EXPECT_EQ(app.moves, (std::vector<testing::FakeApp::Move>{{"window-w0000000000000000", 130, 0},
                                                             {"window-w0000000000000001", 100, 200}}));
  // The path waits under the new window's label, not under that of the calling window.
  EXPECT_EQ(pending->take("window-w0000000000000001"), "/missing.kiv");
  ASSERT_EQ(log.answers.size(), 2u);
  EXPECT_EQ(log.answers[0].value, nullptr);
  EXPECT_EQ(log.answers[1].value, nullptr);
}

// A failed build gives back neither its number nor the queued file. The next window gets number 1,
// so it cannot pick up the file still queued under number 0.
TEST_F(Dispatch, AFailedBuildUsesUpItsNumberAndKeepsTheQueuedFile) {
  app.failBuilds = true;
  ASSERT_TRUE(call("open_file_in_new_window", {{"path", "/a.kiv"}, {"x", 0}, {"y", 0}}));
  EXPECT_EQ(answer().failure, "no display for window-w0000000000000000");
  EXPECT_TRUE(app.moves.empty());
  EXPECT_EQ(pending->take("window-w0000000000000000"), "/a.kiv");
  app.failBuilds = false;
  ASSERT_TRUE(call("open_new_window", {{"x", 0}, {"y", 0}}));
  EXPECT_EQ(app.built.back().label, "window-w0000000000000001");
}

// The check hands its answer back when it has one (its body decides where
// it runs); the installation runs on a worker.
TEST_F(Dispatch, UpdateCommandsAnswerWithTheirBodiesOutcome) {
  // The stub below fills this through a reference. It records which window asked and also picks
  // the outcome: the first call finds 0.5.0, the second fails.
  std::vector<std::string> asking;
  updates.check = [&](platform::AppHandle&, const std::string& window,
                      const UpdateCommands::CheckAnswer& answer) {
    asking.push_back(window);
    answer(asking.size() == 1 ? Result<std::optional<std::string>>(std::optional<std::string>{"0.5.0"})
                              : Result<std::optional<std::string>>(Error{"feed unreachable"}));
  };
  updates.install = [](platform::AppHandle&, const std::string&) -> std::optional<Error> { return Error{"no update is pending"}; };
  ASSERT_TRUE(call("check_for_updates", {{"ignored", true}}));
  ASSERT_TRUE(call("check_for_updates", json::object()));
  ASSERT_TRUE(call("install_update", json::object()));
  EXPECT_EQ(app.spawned, 1);
  EXPECT_EQ(asking, (std::vector<std::string>{"main", "main"}));
  EXPECT_EQ(log.answers[0].value, "0.5.0");
  EXPECT_EQ(log.answers[1].failure, "feed unreachable");
  EXPECT_EQ(log.answers[2].failure, "no update is pending");
}

// Labels are padded to 16 hex digits, so 255 becomes 14 zeros and `ff`, and the largest number
// just fills the width. The equal width also makes text order follow number order, on which the
// concurrency test below relies.
TEST(WindowCommands, LabelsArePaddedLowerCaseHex) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "window-w0000000000000000"},    {1, "window-w0000000000000001"},
      {255, "window-w00000000000000ff"},  {4096, "window-w0000000000001000"},
      {UINT64_MAX, "window-wffffffffffffffff"},
  };
  for (const auto& [number, label] : cases) EXPECT_EQ(window_label(number), label);
}

// Fractions are cut towards zero and the result is held to the 32-bit range: -2147483648.9 gives
// the smallest value, 3e9 stops at the largest, and NaN becomes 0. A plain cast of 3e9 or NaN
// would be undefined in C++.
TEST(WindowCommands, PositionsBecomeI32) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, std::int32_t> cases[] = {
      {130, 130},  {130.9, 130}, {-0.7, 0}, {-0.5, 0}, {-130.9, -130},
      {3e9, INT32_MAX}, {5e9, INT32_MAX}, {-3e9, INT32_MIN}, {inf, INT32_MAX}, {-inf, INT32_MIN},
      {std::nan(""), 0}, {2147483647.5, INT32_MAX}, {-2147483648.9, INT32_MIN},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(position_to_i32(in), out) << in;
}

// The 32 threads must get a number each: two that shared one would write the same label and leave
// fewer than 32 entries.
TEST(WindowCommands, ConcurrentFileWindowsGetDistinctLabelsAndEntries) {
  testing::FakeApp app;
  states::PendingFile pending;
  std::atomic<std::uint64_t> counter{0};
  constexpr int kCalls = 32;
  std::vector<std::thread> threads;
  for (int i = 0; i < kCalls; ++i) {
    // `i` is captured by value because the loop changes it while threads run. The rest is shared
    // by reference, so the joins must come before these locals are read or destroyed.
    threads.emplace_back([&, i] {
      (void)open_file_in_new_window(app, pending, "/f" + std::to_string(i) + ".kiv", 0, 0, counter);
    });
  }
  for (auto& t : threads) t.join();
  const states::LabelPathMap queued = pending.value.copy();
  ASSERT_EQ(queued.size(), static_cast<std::size_t>(kCalls));
  std::set<std::string> paths;
  // Which thread got which label is left open, so the paths are compared as a set: 32 different
  // ones mean that none was lost or queued twice.
  for (const auto& [label, path] : queued) paths.insert(path);
  EXPECT_EQ(paths.size(), static_cast<std::size_t>(kCalls));
  EXPECT_EQ(queued.begin()->first, "window-w0000000000000000");
  // Number 31 as the last of 32 distinct labels that start at 0 proves that no number was skipped.
  EXPECT_EQ(queued.rbegin()->first, window_label(kCalls - 1));
  EXPECT_EQ(app.built.size(), static_cast<std::size_t>(kCalls));
}

}  // namespace
}  // namespace kiv::commands
