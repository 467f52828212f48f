/*
 * Runs the application from start to exit. ShellBuilder::build starts GTK, makes the Shell with
 * its router and services and then the web context; run queues the opening of the windows, enters
 * the main loop and ends in finish. A page's call goes through on_page_call to the router, and its
 * answer returns through a responder that moves to the GUI thread. Work that arrives late finds
 * its window again by label, since the window may have closed meanwhile. Window state is captured
 * before a window goes and saved at exit.
 */
#include "platform/shell.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>

#include "base/gobject_ptr.hpp"
#include "config/build_values.hpp"
#include "config/permissions/path_scope.hpp"
#include "config/permissions/picked_paths.hpp"
#include "config/permissions/url_scope.hpp"
#include "config/permissions/user_folders.hpp"
#include "platform/asset_scheme.hpp"
#include "platform/menu/menu_bar.hpp"
#include "platform/services/dialog_service.hpp"
#include "platform/services/window_service.hpp"
#include "platform/shell_page_processes.hpp"
#include "platform_core/fatal.hpp"
#include "platform_core/ipc/message_codec.hpp"
#include "platform_core/ipc/responder.hpp"
#include "platform_core/main_thread.hpp"
#include "platform_core/services/event_service.hpp"
#include "platform_core/services/fs_service.hpp"

namespace kiv::platform {

namespace {

// The arguments as the process received them, each made into text (invalid
// UTF-8 replaced by U+FFFD).
std::vector<std::string> text_arguments(int argc, char** argv) {
  std::vector<std::string> out;
  for (int i = 0; i < argc; ++i) out.push_back(take_string(g_utf8_make_valid(argv[i], -1)));
  return out;
}

std::shared_ptr<DialogProvider> default_dialogs() {
  // Test builds answer from a script when the tests give one.
  if (config::build_values::kTestBuild) {
    // An unset or empty variable means that no script is given, and a test build then shows the
    // real dialogs.
    if (const char* folder = g_getenv("KIV_TEST_DIALOGS"); folder && *folder) {
      return scripted_dialog_provider(folder_dialog_script(folder));
    }
  }
  return gtk_dialog_provider();
}

std::shared_ptr<UrlLauncher> default_launcher() {
  // Test builds never start a browser: they record the address.
  if (config::build_values::kTestBuild) {
    const char* log = g_getenv("KIV_TEST_OPENER_LOG");
    return recording_launcher(log ? log : "");
  }
  return desktop_launcher();
}

}  // namespace

// The steps build on each other: GTK is up before the web context is made, the context uses the
// asset table held by the Shell, and the plugins add their services to the Shell's router. When a
// step fails the error is returned, and the unique_ptr frees the half-built Shell.
std::variant<std::unique_ptr<Shell>, BuildError> ShellBuilder::build(config::AppContext context,
                                                                     int* argc, char*** argv) {
  // Before GTK takes its own options out.
  std::vector<std::string> startup = text_arguments(*argc, *argv);
  GErrorOut error;
  // Unlike gtk_init, this reports a failure instead of ending the process, so a missing display
  // reaches the caller as a BuildError.
  if (!gtk_init_with_args(argc, argv, nullptr, nullptr, nullptr, error.out())) {
    return BuildError{BuildError::Kind::Gtk,
                      error ? error.message() : std::string("cannot open display")};
  }
  // Marks the calling thread, so build must be called on the thread that will later enter the main
  // loop in run.
  mark_gui_thread();

  std::unique_ptr<Shell> shell(new Shell(std::move(context), std::move(hooks_), std::move(startup),
                                         dialogs_ ? dialogs_ : default_dialogs(),
                                         launcher_ ? launcher_ : default_launcher()));
  WebContextOptions options;
  options.identifier = shell->context_.configuration.identifier;
  // The end-to-end tests start the program through the webview's driver,
  // which announces itself in the environment; other builds never automate.
  options.automation = config::build_values::kTestBuild && g_getenv("WEBKIT_INSPECTOR_SERVER");
  options.developerTools = config::build_values::kDeveloperTools;
  options.consoleToStdout = config::build_values::kTestBuild;
  options.contentPolicy = shell->context_.configuration.application.security.contentPolicy;
  auto web = WebContext::create(*shell->context_.assetTable, std::move(options));
  if (!web) return BuildError{BuildError::Kind::Other, web.error()};
  shell->web_ = std::move(web.value());
  // The plain pointer stays good when the Shell is handed to the caller, because moving the
  // unique_ptr does not move the Shell itself. The window is looked up at each request, as there
  // is none yet at this point.
  shell->web_->set_automation_view_provider([raw = shell.get()]() -> WebKitWebView* {
    ShellWindow* main = raw->windows_.main_or_first();
    return main ? main->webview() : nullptr;
  });
  for (Plugin plugin : plugins_) {
    if (Status s = shell->register_plugin(plugin); !s) {
      return BuildError{BuildError::Kind::Other, s.error()};
    }
  }
  return shell;
}

// The event and window services belong to every Shell, whatever plugins it has. Several callbacks
// made here capture this, so the Shell must stay at its address for as long as they can be called.
Shell::Shell(config::AppContext context, ShellHooks hooks, std::vector<std::string> startupArguments,
             std::shared_ptr<DialogProvider> dialogs, std::shared_ptr<UrlLauncher> launcher)
    : context_(std::move(context)),
      hooks_(std::move(hooks)),
      startupArguments_(std::move(startupArguments)),
      router_(context_.commandAuthority),
      picked_(std::make_shared<config::PickedPaths>()),
      dialogs_(std::move(dialogs)),
      launcher_(std::move(launcher)),
      pageStops_(
          windows_, dialogs_,
          [this](const std::string& label) -> std::optional<std::string> {
            return hooks_.reopenPage ? hooks_.reopenPage(*this, label) : std::nullopt;
          },
          [this](const std::string& label) { (void)destroy_window(label); }) {
  add_event_service(router_, events_);
  add_window_service(router_, windows_, [this](const std::string& label) { (void)destroy_window(label); });
  // Without a dispatcher hook this gives false, and the short circuit leaves the call and the
  // reply unmoved.
  router_.set_dispatcher([this](ipc::Invocation&& call, ipc::ResponderPtr reply) {
    return hooks_.dispatcher && hooks_.dispatcher(*this, std::move(call), std::move(reply));
  });
}

Shell::~Shell() = default;

// A second registration is refused, as it would add the same commands to the router again. The
// plugin joins the list last, so has_plugin stays false for one whose service could not be added.
Status Shell::register_plugin(Plugin plugin) {
  if (has_plugin(plugin)) return Error{"plugin " + std::string(plugin_name(plugin)) + " already registered"};
  // This plugin has no commands in add_plugin_service. The window callbacks use windowState_
  // directly, and a null pointer there means that no state is kept.
  if (plugin == Plugin::WindowState) {
    windowState_ = std::make_unique<WindowStateService>(
        WindowStateService::default_path(context_.configuration.identifier));
  }
  if (Status s = add_plugin_service(plugin); !s) return s;
  plugins_.push_back(plugin);
  return Status::ok();
}

// Adds the router commands of the plugins that have some here; the others pass through the default
// branch and succeed.
Status Shell::add_plugin_service(Plugin plugin) {
  // A plugin without a global scope in the configuration gets a default ScopeGrant, not an error.
  const auto grant = [this](std::string_view name) {
    return context_.commandAuthority.globalScope(name).value_or(config::ScopeGrant{});
  };
  switch (plugin) {
    case Plugin::FileSystem: {
      // The scope and the dialog service share picked_, which is how a file picked in a dialog
      // becomes open to the file commands.
      auto scope = std::make_shared<const config::PathScope>(grant("fs"), config::glib_user_folders(), picked_);
      add_fs_service(router_, std::move(scope), [this](const std::string& window, std::function<void()> task) {
        workers_.spawn(window, std::move(task));
      });
      break;
    }
    case Plugin::Dialog:
      add_dialog_service(router_, dialogs_, picked_, [this](const std::string& label) -> GtkWindow* {
        ShellWindow* window = find_window(label);
        return window ? window->gtk_window() : nullptr;
      });
      break;
    case Plugin::Opener:
      // Reading the opener's grant can throw; the exception is turned into an error so that
      // register_plugin reports it like any other failure.
      try {
        add_opener_service(router_, std::make_shared<const config::UrlScope>(grant("opener")), launcher_);
      } catch (const std::exception& e) {
        return Error{std::string("the opener's scope cannot be read: ") + e.what()};
      }
      break;
    default:
      break;
  }
  return Status::ok();
}

bool Shell::has_plugin(Plugin plugin) const {
  return std::find(plugins_.begin(), plugins_.end(), plugin) != plugins_.end();
}

// The service object exists in every Shell, so the registration decides whether callers may see
// it.
const DeepLinkService* Shell::deep_link() const {
  return has_plugin(Plugin::DeepLink) ? &deepLink_ : nullptr;
}

ShellWindow* Shell::find_window(std::string_view label) const {
  return windows_.find(label);
}

// Makes a window and starts its page, or returns null when the label is taken. The order matters:
// the window is in the registry before its page loads, so that a call from the page finds it, and
// it is shown last, with its recorded geometry and menu bar already in place.
ShellWindow* Shell::create_window(const config::WindowSpec& spec) {
  assert_gui_thread("create_window");
  if (find_window(spec.label)) return nullptr;
  WindowCallbacks callbacks;
  callbacks.focused = [this](const std::string& label) { emit(RunEvent::Kind::WindowFocused, label); };
  // The result says whether the window may close now: it is false when leave_close_to_page has
  // handed the question to the page. The state is captured first, while the window still has its
  // geometry.
  callbacks.closeRequested = [this](const std::string& label) {
    if (ShellWindow* w = find_window(label); w && windowState_) {
      windowState_->capture(w->gtk_window(), label);
    }
    emit(RunEvent::Kind::WindowCloseRequested, label);
    return !leave_close_to_page(label);
  };
  callbacks.geometryChanged = [this](const std::string& label) {
    if (ShellWindow* w = find_window(label); w && windowState_) {
      windowState_->capture(w->gtk_window(), label);
    }
  };
  // The subscriptions go first, so that an event sent by a WindowDestroyed handler no longer finds
  // the closed window's page among the listeners.
  callbacks.destroyed = [this](const std::string& label) {
    events_.drop_window(label);
    pageStops_.forget(label);
    on_window_destroyed(label);
  };
  callbacks.pageStopped = [this](const std::string& label) { pageStops_.page_stopped(label); };
  // The page callbacks outlive this call, while the spec belongs to the caller, so they carry a
  // label of their own.
  const std::string label = spec.label;
  callbacks.page.call = [this, label](ipc::PageCall&& call, ipc::CallSource&& source) {
    on_page_call(label, std::move(call), std::move(source));
  };
  // A queue of its own, so that the window's messages are never read behind
  // its own file work.
  callbacks.page.readOnWorker = [this, queue = "messages of " + label](std::function<void()> task) {
    workers_.spawn(queue, std::move(task));
  };
  // A reloaded or crashed page keeps none of its subscriptions, so that its
  // window closes again like any other.
  callbacks.page.pageGone = [this, label] { events_.drop_window(label); };

  const config::IconImage* icon =
      context_.defaultWindowIcon ? &*context_.defaultWindowIcon : nullptr;
  auto window = std::make_unique<ShellWindow>(*web_, spec, icon, std::move(callbacks));
  // Only windows made after the service started get their recorded state.
  if (windowState_) {
    // Sizes become whole pixels: 640.5 gives 641, and a missing minimum gives 0.
    const auto pixels = [](std::optional<double> v) { return static_cast<int>(std::lround(v.value_or(0))); };
    windowState_->apply(window->gtk_window(), spec.label, {pixels(spec.minWidth), pixels(spec.minHeight)});
  }
  // The registry now owns the window; the raw pointer serves the rest of this function and the
  // caller.
  ShellWindow* raw = &windows_.insert(std::move(window));
  put_menu_bar(*raw);

  switch (spec.url.kind) {
    case config::WindowUrl::Kind::App: raw->load(app_url(spec.url.value)); break;
    case config::WindowUrl::Kind::External:
    case config::WindowUrl::Kind::Custom: raw->load(spec.url.value); break;
  }
  if (spec.visible) raw->show();
  return raw;
}

// Closes the window without asking its page, unlike request_close. The state is captured first,
// because afterwards there is no GTK window left to read it from.
Status Shell::destroy_window(const std::string& label) {
  ShellWindow* window = find_window(label);
  if (!window) return Error{"window not found: " + label};
  if (windowState_) windowState_->capture(window->gtk_window(), label);
  window->destroy();
  return Status::ok();
}

// The lambda borrows the spec, so it relies on call_on_gui waiting for the result. Checking the
// label there, on the thread that also creates the window, keeps two callers with the same label
// from both passing the check.
Result<std::string> Shell::build_window(const config::WindowSpec& spec) {
  return call_on_gui([this, &spec]() -> Result<std::string> {
    if (find_window(spec.label)) return Error{"a window with the label " + spec.label + " already exists"};
    if (!create_window(spec)) return Error{"the window " + spec.label + " could not be created"};
    return spec.label;
  });
}

Status Shell::move_window(const std::string& label, int x, int y) {
  return call_on_gui([this, &label, x, y]() -> Status {
    ShellWindow* window = find_window(label);
    if (!window) return Error{"window not found: " + label};
    window->move_outer(x, y);
    return Status::ok();
  });
}

bool Shell::has_window(std::string_view label) const {
  assert_gui_thread("has_window");
  return find_window(label) != nullptr;
}

std::vector<std::string> Shell::window_labels() const {
  assert_gui_thread("window_labels");
  return windows_.labels();
}

// Gives the generation of the window's present page if that page listens to the event, and none if
// the window is gone or the page does not listen. With the number a caller can later tell whether
// it still deals with the same page.
std::optional<std::uint64_t> Shell::listening_page(std::string_view label, std::string_view event) const {
  assert_gui_thread("listening_page");
  ShellWindow* window = find_window(label);
  if (!window) return std::nullopt;
  const PageRef page{std::string(label), window->channel().generation()};
  if (!events_.page_listens_to_own(page, event)) return std::nullopt;
  return page.generation;
}

bool Shell::page_responsive(std::string_view label) {
  assert_gui_thread("page_responsive");
  ShellWindow* window = find_window(label);
  return window && window->responsiveness().check();
}

Status Shell::request_close(const std::string& label) {
  assert_gui_thread("request_close");
  ShellWindow* window = find_window(label);
  if (!window) return Error{"window not found: " + label};
  window->request_close();
  return Status::ok();
}

// From another thread the call posts itself to the GUI thread and returns at once. The listeners
// are looked up when it runs there, so a page that has unsubscribed by then is left out.
void Shell::emit_to(const std::string& label, const std::string& event, nlohmann::json payload) {
  if (!is_gui_thread()) {
    run_on_gui_thread([this, label, event, payload = std::move(payload)] { emit_to(label, event, payload); });
    return;
  }
  deliver(events_.listeners_for(event, label), event, payload);
}

void Shell::emit_all(const std::string& event, nlohmann::json payload) {
  if (!is_gui_thread()) {
    run_on_gui_thread([this, event, payload = std::move(payload)] { emit_all(event, payload); });
    return;
  }
  deliver(events_.listeners_for_all(event), event, payload);
}

// A listener whose window has gone is skipped. The listener's generation goes along with the
// script and names the page the script is meant for, as a window can load another page under the
// same label.
void Shell::deliver(const std::vector<Listener>& listeners, const std::string& event,
                    const nlohmann::json& payload) const {
  for (const Listener& listener : listeners) {
    if (ShellWindow* window = find_window(listener.owner.windowLabel)) {
      window->channel().evaluate(listener.owner.generation,
                                 ipc::event_script(listener.handlerId, event, listener.eventId, payload));
    }
  }
}

// True means that the page listens for the close request and has been sent the event, so the
// window stays open until something, such as the page's own destroy command, closes it. False lets
// the close go ahead.
bool Shell::leave_close_to_page(const std::string& label) {
  ShellWindow* window = find_window(label);
  if (!window) return false;
  // A page that no longer answers cannot decide; its window closes as if the
  // page did not listen, so that it can always be closed.
  if (!webkit_web_view_get_is_web_process_responsive(window->webview())) return false;
  if (!events_.page_listens_to_own({label, window->channel().generation()}, kCloseRequestedEvent)) return false;
  emit_to(label, kCloseRequestedEvent, nullptr);
  return true;
}

// Turns a page's message into an invocation and routes it. The responder keeps the label,
// generation and call id rather than a window pointer, because the window may close while the
// command is still running.
void Shell::on_page_call(const std::string& label, ipc::PageCall&& call, ipc::CallSource&& source) {
  const std::uint64_t generation = source.generation;
  ipc::Invocation invocation;
  invocation.windowLabel = label;
  invocation.webviewLabel = label;
  invocation.command = std::move(call.command);
  invocation.args = std::move(call.args);
  invocation.body = std::move(call.body);
  invocation.headers = std::move(call.headers);
  invocation.room = std::move(call.room);
  invocation.origin = std::move(source.origin);
  invocation.pageGeneration = generation;
  // Answers may come from any thread; the page hears them on the GUI thread,
  // and only while it is still the page that asked. What they hold on their
  // way counts against the page's answer budget.
  ShellWindow* caller = find_window(label);
  // When the window is already gone, a budget of its own spares the code below a null check.
  auto budget = caller ? caller->channel().answer_budget() : std::make_shared<ipc::AnswerBudget>();
  invocation.page = std::move(source.page);
  invocation.answerBudget = budget;
  auto reply = std::make_shared<ipc::OnceResponder>([this, label, generation, budget,
                                                     id = call.id](ipc::Answer answer) {
    // Made here, on the thread that answers: a read's answer is tens of MiB.
    auto budgeted = std::make_shared<const ipc::BudgetedAnswer>(ipc::budgeted_answer(*budget, id, answer));
    // The task shares the finished answer through a pointer, so its bytes are not copied on the
    // way to the GUI thread.
    run_on_gui_thread([this, label, generation, budget, id, budgeted] {
      if (ShellWindow* window = find_window(label)) {
        window->channel().answer(generation, id, *budgeted);
      } else {
        // With the window gone nobody will deliver this answer, so what it held is returned to the
        // budget here.
        budget->give_back(budgeted->held);
      }
    });
  });
  router_.route(std::move(invocation), std::move(reply));
}

// The model is kept as well as applied: windows already open get a new bar now, and a window made
// later gets its bar in create_window.
Status Shell::set_menu(const MenuModel& menu) {
  assert_gui_thread("set_menu");
  menu_ = menu;
  windows_.for_each_open([this](ShellWindow& window) { put_menu_bar(window); });
  return Status::ok();
}

// Builds a new bar and accelerator group for the one window, since a GTK widget cannot sit in two
// windows at once. Without a menu the window is left as it is.
void Shell::put_menu_bar(ShellWindow& window) {
  if (!menu_) return;
  auto accelerators = GObjectPtr<GtkAccelGroup>::adopt(gtk_accel_group_new());
  GtkWidget* bar = build_menu_bar(
      *menu_, accelerators.get(),
      [this](const std::string& id) {
        // The handler is read when an item is used, so it may be set or replaced after the bar was
        // built.
        if (menuHandler_) menuHandler_(id);
      },
      // Edit's items act on the page of the window whose menu was used.
      [this, label = window.label()](PredefinedItem kind) {
        if (ShellWindow* target = find_window(label)) {
          webkit_web_view_execute_editing_command(target->webview(), editing_command(kind));
        }
      });
  window.set_menu_bar(bar, accelerators.get());
}

void Shell::on_window_destroyed(const std::string& label) {
  emit(RunEvent::Kind::WindowDestroyed, label);
  // Drop the owner once GTK is done with the signal that reported it.
  later_.queue([this, label] { windows_.drop_destroyed(label); }, G_PRIORITY_DEFAULT);

  // Asked after the WindowDestroyed event, so a window that a handler opens in answer to the last
  // one closing keeps the program running. Otherwise the main loop is told to stop, and run goes
  // on to finish.
  if (!windows_.any_open()) {
    emit(RunEvent::Kind::ExitRequested);
    gtk_main_quit();
  }
}

void Shell::emit(RunEvent::Kind kind, const std::string& label) {
  if (hooks_.runEvent) hooks_.runEvent(*this, RunEvent{kind, label});
}

// Runs inside the main loop. The configured windows come first, so the setup hook can already find
// them, and Ready is emitted once both are done. An error from the hook ends the program.
void Shell::on_loop_ready() {
  for (const config::WindowSpec& spec : context_.configuration.application.windows) {
    if (spec.create) create_window(spec);
  }
  if (hooks_.setup) {
    if (Status s = hooks_.setup(*this); !s) {
      fatal_exit("Failed to setup app: error encountered during setup hook: " + s.error());
    }
  }
  emit(RunEvent::Kind::Ready);
}

// Does not return to its caller, as finish ends the process. It can be called once per process,
// because GLib accepts a log writer a single time. That writer holds a plain pointer to this
// Shell.
void Shell::run(std::function<void(AppHandle&, const RunEvent&)> runEvent) {
  hooks_.runEvent = std::move(runEvent);
  g_log_set_writer_func(on_log_message, this, nullptr);
  // Queued rather than called, so that the windows and the setup hook start with the main loop
  // already running.
  later_.queue([this] { on_loop_ready(); }, G_PRIORITY_HIGH);
  gtk_main();
  finish();
}

// Captures the open windows once more, while windows closed earlier keep what was captured when
// they went. A failed save is logged and does not stop the exit; that warning passes through
// on_log_message, which returns early because it is not of the error level, so the two do not call
// each other in a circle.
void Shell::save_window_records() {
  if (!windowState_) return;
  windows_.for_each_open([this](ShellWindow& window) { windowState_->capture(window.gtk_window(), window.label()); });
  if (Status s = windowState_->save(); !s) g_warning("window state not saved: %s", s.error().c_str());
}

GLogWriterOutput Shell::on_log_message(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer self) {
  // Written before anything else, so that the message is out even if saving the records takes time
  // or fails.
  const GLogWriterOutput written = g_log_writer_default(level, fields, count, nullptr);
  // The engine ends the program with such a message when a web process that
  // it starts dies at once; the windows' records are written before the end.
  if (!(level & G_LOG_LEVEL_ERROR)) return written;
  auto* shell = static_cast<Shell*>(self);
  if (is_gui_thread()) {
    shell->save_window_records();
    return written;
  }
  // The windows belong to the GUI thread, which may itself wait on this one:
  // it gets a moment to write them, no more.
  auto saved = std::make_shared<std::promise<void>>();
  run_on_gui_thread([shell, saved] {
    shell->save_window_records();
    saved->set_value();
  });
  saved->get_future().wait_for(std::chrono::seconds(2));
  return written;
}

// Exit is emitted before the records are saved, so what a handler still does to the windows is
// recorded too. The page processes are ended after that, when the windows are no longer needed.
void Shell::finish() {
  emit(RunEvent::Kind::Exit);
  save_window_records();
  // No page outlives the program to run its own exit.
  end_page_processes(std::chrono::seconds(2));
  // _exit does not flush the C streams, so text still in their buffers would be lost without these
  // two calls.
  std::fflush(stdout);
  std::fflush(stderr);
  // Worker threads may still be blocked in their own work; end the process
  // without unwinding statics beneath them.
  _exit(0);
}

}  // namespace kiv::platform
