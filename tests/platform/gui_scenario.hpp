#pragma once
// Runs the real shell, with the program's set-up hook, run events and
// commands, over the fixture page in a process of its own, and plays a
// scenario inside its event loop. The scenario waits by iterating the loop,
// so it reads top to bottom; it reports failed checks on standard error and
// the process exits with 0 only when every check held.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "commands/dispatch.hpp"
#include "config/app_context.hpp"
#include "lib/run_events.hpp"
#include "lib/setup.hpp"
#include "platform/shell.hpp"
#include "wait_bounds.hpp"

namespace kiv::config {
extern const AssetTable kFixtureAssets;
}

namespace kiv::testing {

inline int gFailures = 0;

#define SCENARIO_CHECK(cond)                                                            \
  do {                                                                                  \
    if (!(cond)) {                                                                      \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);     \
      ++::kiv::testing::gFailures;                                                      \
    }                                                                                   \
  } while (0)

inline std::string shown(const std::string& v) { return v; }
template <class T>
std::string shown(const T& v) {
  if constexpr (std::is_arithmetic_v<T>) return std::to_string(v);
  return "?";
}

#define SCENARIO_CHECK_EQ(a, b)                                                            \
  do {                                                                                     \
    const auto& va = (a);                                                                  \
    const auto& vb = (b);                                                                  \
    if (!(va == vb)) {                                                                     \
      std::fprintf(stderr, "%s:%d: %s != %s\n  got:  %s\n  want: %s\n", __FILE__, __LINE__, #a, #b, \
                   ::kiv::testing::shown(va).c_str(), ::kiv::testing::shown(vb).c_str());  \
      ++::kiv::testing::gFailures;                                                         \
    }                                                                                      \
  } while (0)

// Iterates the event loop until `done()` or `boundMs` passed; answers `done()`.
inline bool iterate_until(const std::function<bool()>& done, int boundMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

// Iterates the event loop until `done()`, for at most wait_bound_ms(timeoutMs);
// answers `done()`.
inline bool run_until(const std::function<bool()>& done, int timeoutMs = 60000) {
  return iterate_until(done, wait_bound_ms(timeoutMs));
}

// Iterates the event loop for `ms` (scaled). It paces input; a check waits
// for its condition with run_until instead.
inline void pump(int ms) {
  iterate_until([] { return false; }, scaled_ms(ms));
}

// Runs `body` (an async function body) in the window's page and answers its
// result as JSON text, or "error: <message>".
inline std::string eval(platform::ShellWindow& window, const std::string& body) {
  struct Run {
    bool done = false;
    std::string result;
  } run;
  webkit_web_view_call_async_javascript_function(
      window.webview(), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        auto* run = static_cast<Run*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
        if (!value) {
          run->result = std::string("error: ") + error->message;
          g_error_free(error);
        } else {
          gchar* json = jsc_value_is_undefined(value) ? g_strdup("undefined") : jsc_value_to_json(value, 0);
          run->result = json ? json : "null";
          g_free(json);
          g_object_unref(value);
        }
        run->done = true;
      },
      &run);
  if (!run_until([&] { return run.done; })) return "error: time-out";
  return run.result;
}

// Lets the page and the shell finish what is already under way: a round trip
// through the page after two frames, so that whatever it had queued (an
// event to handle, a call to the shell) has run and reached the shell. For
// checks that something did not happen.
inline bool settle(platform::ShellWindow& window) {
  return eval(window, "for (let i = 0; i < 2; i++) await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));"
                      "return true;") == "true";
}

// Waits until the window's page has loaded and its bridge is there.
inline bool page_ready(platform::ShellWindow& window) {
  return run_until([&] {
    return !webkit_web_view_is_loading(window.webview()) &&
           eval(window, "return typeof window.__KIV_IPC__ === 'object' && document.readyState === 'complete';") ==
               "true";
  });
}

using Scenario = std::function<void(platform::Shell&)>;

// Never returns: the child process exits with the scenario's verdict.
[[noreturn]] inline void run_scenario(Scenario scenario, platform::ShellBuilder builder = {}) {
  static char name[] = "kiv_shell_services_it";
  static char* args[] = {name, nullptr};
  int argc = 1;
  char** argv = args;
  static const commands::UpdateCommands kNoUpdates{};
  static Scenario play;
  play = std::move(scenario);
  builder.plugin(platform::Plugin::DeepLink)
      .plugin(platform::Plugin::FileSystem)
      .plugin(platform::Plugin::Dialog)
      .plugin(platform::Plugin::Opener)
      .dispatcher([](platform::AppHandle& app, platform::ipc::Invocation&& call, platform::ipc::ResponderPtr reply) {
        return commands::dispatch_command(app, kNoUpdates, std::move(call), std::move(reply));
      })
      .setup([](platform::AppHandle& app) -> Status {
        if (Status s = lib::setup_app(app); !s) return s;
        auto* shell = &static_cast<platform::Shell&>(app);
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            [](gpointer data) -> gboolean {
              play(*static_cast<platform::Shell*>(data));
              std::fflush(stdout);
              _exit(gFailures == 0 ? 0 : 1);
            },
            shell, nullptr);
        return Status::ok();
      });
  auto built = builder.build(config::build_app_context(config::kFixtureAssets), &argc, &argv);
  if (auto* error = std::get_if<platform::BuildError>(&built)) {
    std::fprintf(stderr, "build failed: %s\n", error->message.c_str());
    _exit(2);
  }
  g_timeout_add_seconds(scenario_bound_seconds(), [](gpointer) -> gboolean {
    std::fprintf(stderr, "scenario timed out\n");
    _exit(3);
  }, nullptr);
  std::get<std::unique_ptr<platform::Shell>>(built)->run(lib::handle_run_event);
}

#define SHELL_SCENARIO_TEST(Suite, Name) \
  static void Suite##_##Name##_scenario(::kiv::platform::Shell& shell); \
  TEST(Suite##DeathTest, Name) { \
    GTEST_FLAG_SET(death_test_style, "threadsafe"); \
    EXPECT_EXIT(::kiv::testing::run_scenario(Suite##_##Name##_scenario), ::testing::ExitedWithCode(0), ""); \
  } \
  static void Suite##_##Name##_scenario([[maybe_unused]] ::kiv::platform::Shell& shell)

}  // namespace kiv::testing
