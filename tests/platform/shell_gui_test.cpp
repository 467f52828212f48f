// The shell on a real display: these run under the test X server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <glib/gstdio.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "config/app_context.hpp"
#include "platform/shell.hpp"
#include "platform_core/fatal.hpp"
#include "platform_core/main_thread.hpp"
#include "platform_core/window_state_codec.hpp"
#include "wait_bounds.hpp"

namespace kiv::config {
// The extern is needed: a const at namespace scope otherwise has internal linkage, and this name
// could not reach the table's definition.
extern const AssetTable kFixtureAssets;
}

namespace kiv::platform {
namespace {

// Builds a shell over the fixture page and runs it; never returns.
[[noreturn]] void run_fixture_shell(std::function<Status(AppHandle&)> setup) {
  // The shell gets a one-entry command line in the shape main() receives: writable strings, closed
  // by a null pointer that argc does not count.
  static char name[] = "kiv_shell_it";
  static char* args[] = {name, nullptr};
  int argc = 1;
  char** argv = args;
  auto built = ShellBuilder()
                   .plugin(Plugin::DeepLink)
                   .setup(std::move(setup))
                   .build(config::build_app_context(config::kFixtureAssets), &argc, &argv);
  // A failed build leaves with 2, a run past its time limit with 3 and a failed page script with
  // 4. No test here expects these codes, so each shows up as a wrong exit status beside the text
  // on stderr. _exit skips static destructors and exit handlers.
  if (auto* error = std::get_if<BuildError>(&built)) {
    std::fprintf(stderr, "build failed: %s\n", error->message.c_str());
    _exit(2);
  }
  // The limit is a main loop timer, so it fires only while the loop turns. It covers the tests
  // whose hook returns and then waits for a page or a timer, which would hang otherwise.
  g_timeout_add_seconds(testing::scenario_bound_seconds(), [](gpointer) -> gboolean { _exit(3); }, nullptr);
  std::get<std::unique_ptr<Shell>>(built)->run(nullptr);
}

using ShellDeathTest = ::testing::Test;

// The hook reports failure with a text that depends on whether "main" could be found. The expected
// message therefore proves two things at once: the error reaches stderr with exit status 101, and
// the window existed before the hook ran.
TEST_F(ShellDeathTest, AFailingSetupHookEndsTheProcessAfterMainExists) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run_fixture_shell([](AppHandle& app) -> Status {
                auto& shell = static_cast<Shell&>(app);
                return Error{shell.find_window("main") ? "menu failed with main open" : "no main"};
              }),
              ::testing::ExitedWithCode(101),
              "Failed to setup app: error encountered during setup hook: menu failed with main open");
}

// Carries the shell through the untyped data pointer of the load signal and then of the script
// callback.
struct PageCheck {
  Shell* shell;
};

// Last step of the page test, called when the probe's promise has settled. It joins the page's
// answer with the window's title, size and icon in one stderr line, which the parent process
// matches, and ends the child with 0.
void report_page(GObject* view, GAsyncResult* result, gpointer data) {
  auto* check = static_cast<PageCheck*>(data);
  GError* error = nullptr;
  // A null value means the script threw or could not run, and then error is set; the two outcomes
  // exclude each other.
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value) {
    std::fprintf(stderr, "script failed: %s\n", error->message);
    _exit(4);
  }
  gchar* text = jsc_value_to_string(value);
  ShellWindow* main = check->shell->find_window("main");
  int width = 0, height = 0;
  // The default size is what the program asked for, so a window manager that resizes the window
  // does not change the result. An absent icon is printed as 0x0 below instead of being
  // dereferenced.
  gtk_window_get_default_size(main->gtk_window(), &width, &height);
  GdkPixbuf* icon = gtk_window_get_icon(main->gtk_window());
  std::fprintf(stderr, "page=%s title=%s size=%dx%d icon=%dx%d\n", text,
               gtk_window_get_title(main->gtk_window()), width, height,
               icon ? gdk_pixbuf_get_width(icon) : 0, icon ? gdk_pixbuf_get_height(icon) : 0);
  g_free(text);
  g_object_unref(value);
  _exit(0);
}

// The hook only connects a handler and returns; the page loads once the main loop runs, and
// report_page ends the process. In the expected text, 42 is what the page's script stored in the
// body, and "object,function" are the types of two crypto members that browsers offer in secure
// contexts only.
TEST_F(ShellDeathTest, MainWindowShowsThePageFromTheAssetTable) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      run_fixture_shell([](AppHandle& app) -> Status {
        auto& shell = static_cast<Shell&>(app);
        ShellWindow* main = shell.find_window("main");
        if (!main) return Error{"no main window"};
        g_signal_connect(main->webview(), "load-changed",
                         G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
                           if (event != WEBKIT_LOAD_FINISHED) return;
                           // Waits until the module script and its import ran: the
                           // scheme served scripts with a script type.
                           static const char kProbe[] =
                               "while (!document.body.dataset.answer) "
                               "  await new Promise((r) => setTimeout(r, 10));"
                               "return [document.body.dataset.answer, location.href, isSecureContext,"
                               "        typeof crypto.subtle, typeof crypto.randomUUID].join(',');";
                           webkit_web_view_call_async_javascript_function(
                               view, kProbe, -1, nullptr, nullptr, nullptr, nullptr, report_page, data);
                         }),
                         new PageCheck{&shell});
        // Success keeps the shell running. A failure here would end the process before the page
        // had loaded.
        return Status::ok();
      }),
      ::testing::ExitedWithCode(0),
      "page=42,kiv://localhost/index.html,true,object,function title=KIV Strovo 0.4.6 "
      "size=1280x800 "
      "icon=32x32");
}


// Parent and child process meet in this file: a test writes it before the child's shell reads it,
// or reads it after the child has ended.
std::string state_file() { return WindowStateService::default_path("app.kivstrovo.desktop"); }

// Replaces the whole file. The directory is created first because an ofstream does not create one.
// The stream is a temporary, so it is flushed and closed at the end of its statement, before a
// child process can open the file.
void write_state_file(const WindowStateRecords& records) {
  GCharPtr dir(g_path_get_dirname(state_file().c_str()));
  g_mkdir_with_parents(dir.get(), 0700);
  std::ofstream(state_file()) << serialize_window_state(records);
}

// A missing file is no error here: the stream yields nothing and the parser gets an empty text.
WindowStateRecords read_state_file() {
  std::ifstream in(state_file());
  std::stringstream text;
  text << in.rdbuf();
  return parse_window_state(text.str());
}

// Starts from the main window's spec, so a window that takes nothing from a record opens at the
// same 1280x800 as "main".
config::WindowSpec further_window(const char* label) {
  config::WindowSpec spec = config::main_window_spec();
  spec.label = label;
  spec.title = "KIV Strovo";
  spec.url = config::WindowUrl{config::WindowUrl::Kind::App, "/"};
  return spec;
}

// Four records ask for 900x700 and one is applied. "main" is open before the plugin is registered,
// so its record comes too late. The record ending in 1 differs from the applied one in a single
// flag, the one ending in 2 in its third number, 10000 instead of 100; both windows keep 1280x800.
TEST_F(ShellDeathTest, RecordedStateAppliesOnlyToLaterRestorableWindows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WindowStateRecords records;
  records["main"] = {900, 700, 50, 60, 0, 0, false, true, true, false};
  records["window-w0000000000000000"] = {900, 700, 100, 120, 0, 0, false, true, true, false};
  records["window-w0000000000000001"] = {900, 700, 100, 120, 0, 0, false, false, true, false};
  records["window-w0000000000000002"] = {900, 700, 10000, 120, 0, 0, false, true, true, false};
  write_state_file(records);
  EXPECT_EXIT(run_fixture_shell([](AppHandle& app) -> Status {
                auto& shell = static_cast<Shell&>(app);
                // Must come before the windows are created, since a record is applied to a window
                // that opens later. A failed registration is returned and ends the process with a
                // status the test does not accept.
                if (Status s = app.register_plugin(Plugin::WindowState); !s) return s;
                std::string report;
                for (const char* label : {"main", "window-w0000000000000000", "window-w0000000000000001",
                                          "window-w0000000000000002"}) {
                  ShellWindow* w = shell.find_window(label);
                  // Only "main" is found; the other three labels are opened here, after the
                  // registration.
                  if (!w) w = shell.create_window(further_window(label));
                  int width = 0, height = 0;
                  gtk_window_get_default_size(w->gtk_window(), &width, &height);
                  report += std::string(label) + "=" + std::to_string(width) + "x" +
                            std::to_string(height) + " ";
                }
                std::fprintf(stderr, "%s\n", report.c_str());
                _exit(0);
              }),
              ::testing::ExitedWithCode(0),
              "main=1280x800 window-w0000000000000000=900x700 window-w0000000000000001=1280x800 "
              "window-w0000000000000002=1280x800");
}

// Sizes no screen holds, up to the largest a record can carry, open at the
// size of the monitor (the test screen is 1920x1080); GTK's warnings and
// assertions end the process here.
TEST_F(ShellDeathTest, RecordedSizesAreFittedToTheMonitor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WindowStateRecords records;
  // Besides the plainly oversized 100000, the values cover the unsigned 32-bit range: 4294967295
  // is its maximum, and 3000000000 lies above 2147483647, so it would turn negative in the int
  // that GTK takes. The last record tests the other end: 300x200 comes out as 800x500.
  records["window-w0000000000000000"] = {100000, 100000, 0, 0, 0, 0, false, true, true, false};
  records["window-w0000000000000001"] = {4294967295u, 4294967295u, 100, 50, 0, 0, false, true, true, false};
  records["window-w0000000000000002"] = {3000000000u, 3000000000u, 0, 0, 0, 0, false, true, true, false};
  records["window-w0000000000000003"] = {300, 200, 0, 0, 0, 0, false, true, true, false};
  write_state_file(records);
  EXPECT_EXIT(run_fixture_shell([](AppHandle& app) -> Status {
                // Set inside the hook, so it holds for the child process alone and from before the
                // first further window. A GTK warning then kills the child by a signal, which does
                // not count as exit code 0.
                g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
                auto& shell = static_cast<Shell&>(app);
                if (Status s = app.register_plugin(Plugin::WindowState); !s) return s;
                std::string report;
                for (const char* label : {"window-w0000000000000000", "window-w0000000000000001",
                                          "window-w0000000000000002", "window-w0000000000000003"}) {
                  ShellWindow* w = shell.create_window(further_window(label));
                  int width = 0, height = 0;
                  gtk_window_get_default_size(w->gtk_window(), &width, &height);
                  report += std::string(label) + "=" + std::to_string(width) + "x" + std::to_string(height) + " ";
                }
                std::fprintf(stderr, "%s\n", report.c_str());
                _exit(0);
              }),
              ::testing::ExitedWithCode(0),
              "window-w0000000000000000=1920x1080 window-w0000000000000001=1920x1080 "
              "window-w0000000000000002=1920x1080 window-w0000000000000003=800x500");
}

// The child closes its only window and must leave by itself with 0. The parent reads the file
// afterwards, when the child can no longer be writing it.
TEST_F(ShellDeathTest, WindowStateIsWrittenWhenTheLastWindowCloses) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Earlier tests leave a file with a "main" record behind, which could pass for a fresh one. The
  // threadsafe style runs the test body again in the child, so the file is also removed there,
  // before the shell starts.
  g_remove(state_file().c_str());
  EXPECT_EXIT(run_fixture_shell([](AppHandle& app) -> Status {
                if (Status s = app.register_plugin(Plugin::WindowState); !s) return s;
                // Closed once it is on the screen.
                g_timeout_add(
                    20,
                    [](gpointer shell) -> gboolean {
                      ShellWindow* main = static_cast<Shell*>(shell)->find_window("main");
                      // The hook runs before the window is mapped, so the timer tries again every
                      // 20 ms. Once the window is destroyed the timer must be removed, or its next
                      // turn would look up a window that is gone.
                      if (!gtk_widget_get_mapped(GTK_WIDGET(main->gtk_window()))) return G_SOURCE_CONTINUE;
                      main->destroy();
                      return G_SOURCE_REMOVE;
                    },
                    &app);
                return Status::ok();
              }),
              ::testing::ExitedWithCode(0), "");
  const WindowStateRecords records = read_state_file();
  // ASSERT stops the test here, because at() throws for an absent key.
  ASSERT_EQ(records.count("main"), 1u);
  EXPECT_EQ(records.at("main").width, 1280u);
  EXPECT_EQ(records.at("main").height, 800u);
  EXPECT_TRUE(records.at("main").visible);
}

// The windows belong to the GUI thread. A worker that reads them directly
// ends the process, naming the call; through call_on_gui it gets its answer.
TEST_F(ShellDeathTest, OnlyTheGuiThreadReadsTheWindows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using Read = void (*)(OpenWindows&);
  // Each name is also the start of the message expected on stderr, so a read stopped under another
  // call's name fails the test.
  const struct {
    const char* call;
    Read read;
  } cases[] = {
      {"has_window", [](OpenWindows& w) { (void)w.has_window("main"); }},
      {"window_labels", [](OpenWindows& w) { (void)w.window_labels(); }},
      {"listening_page", [](OpenWindows& w) { (void)w.listening_page("main", "kiv://close-requested"); }},
  };
  for (const auto& c : cases) {
    // Static, so the lambdas can use it without a capture. The child runs this loop again up to
    // its own case and so sets the pointer itself.
    static Read read;
    read = c.read;
    EXPECT_EXIT(run_fixture_shell([](AppHandle& app) -> Status {
                  // Joining blocks the GUI thread during the read. That is possible because a
                  // direct read does not need the main loop, unlike the call_on_gui case below.
                  std::thread([&app] { read(app); }).join();
                  std::fprintf(stderr, "the worker's read went through\n");
                  _exit(0);
                }),
                ::testing::ExitedWithCode(kFatalExitStatus), std::string(c.call) + " called off the GUI thread")
        << c.call;
  }

  EXPECT_EXIT(run_fixture_shell([](AppHandle& app) -> Status {
                // The GUI thread must be free to run the call, so the worker ends the process.
                std::thread([&app] {
                  // Waits until the main loop has run the inner lambda on the GUI thread and hands
                  // its result back to the worker.
                  const auto labels = call_on_gui([&app] { return app.window_labels(); });
                  std::fprintf(stderr, "open: %s\n", labels.empty() ? "none" : labels.front().c_str());
                  _exit(0);
                }).detach();
                return Status::ok();
              }),
              ::testing::ExitedWithCode(0), "open: main");
}

}  // namespace
}  // namespace kiv::platform
