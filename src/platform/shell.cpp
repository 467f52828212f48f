#include "platform/shell.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>

#include "config/build_values.hpp"
#include "config/permissions/path_scope.hpp"
#include "config/permissions/picked_paths.hpp"
#include "config/permissions/url_scope.hpp"
#include "config/permissions/user_folders.hpp"
#include "platform/asset_scheme.hpp"
#include "platform/fatal.hpp"
#include "platform/gobject_ptr.hpp"
#include "platform/ipc/args.hpp"
#include "platform/ipc/message_codec.hpp"
#include "platform/ipc/responder.hpp"
#include "platform/main_thread.hpp"
#include "platform/menu/menu_bar.hpp"
#include "platform/services/dialog_service.hpp"
#include "platform/services/event_service.hpp"
#include "platform/services/fs_service.hpp"
#include "platform/shell_page_processes.hpp"

namespace kiv::platform {

std::string_view plugin_name(Plugin plugin) {
  switch (plugin) {
    case Plugin::DeepLink: return "deep-link";
    case Plugin::FileSystem: return "fs";
    case Plugin::Dialog: return "dialog";
    case Plugin::Opener: return "opener";
    case Plugin::WindowState: return "window-state";
    case Plugin::Updater: return "updater";
    case Plugin::Process: return "process";
  }
  return "unknown";
}

namespace {

constexpr auto kReloadBackOff = std::chrono::milliseconds(500);
constexpr auto kReloadWaitLimit = std::chrono::seconds(5);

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

// The dialogs open over a window: those that its page asked for, whose
// answer no page hears once that page has ended. Each is answered as
// dismissed (which closes it); the held references keep the list valid while
// a dialog going takes others with it.
void dismiss_dialogs_over(GtkWindow* window) {
  GList* toplevels = gtk_window_list_toplevels();
  g_list_foreach(toplevels, [](gpointer widget, gpointer) { g_object_ref(widget); }, nullptr);
  for (GList* node = toplevels; node; node = node->next) {
    auto* dialog = GTK_WINDOW(node->data);
    if (GTK_IS_DIALOG(dialog) && gtk_window_get_transient_for(dialog) == window) {
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
    }
  }
  g_list_free_full(toplevels, g_object_unref);
}

}  // namespace

std::variant<std::unique_ptr<Shell>, BuildError> ShellBuilder::build(config::AppContext context,
                                                                     int* argc, char*** argv) {
  // Before GTK takes its own options out.
  std::vector<std::string> startup = text_arguments(*argc, *argv);
  GErrorOut error;
  if (!gtk_init_with_args(argc, argv, nullptr, nullptr, nullptr, error.out())) {
    return BuildError{BuildError::Kind::Gtk,
                      error ? error.message() : std::string("cannot open display")};
  }
  mark_gui_thread();

  std::unique_ptr<Shell> shell(new Shell(std::move(context), std::move(hooks_), std::move(startup)));
  shell->dialogs_ = dialogs_ ? dialogs_ : default_dialogs();
  shell->launcher_ = launcher_ ? launcher_ : default_launcher();
  WebContextOptions options;
  options.identifier = shell->context_.configuration.identifier;
  // The end-to-end tests start the program through the webview's driver,
  // which announces itself in the environment; other builds never automate.
  options.automation = config::build_values::kTestBuild && g_getenv("WEBKIT_INSPECTOR_SERVER");
  options.developerTools = config::build_values::kDeveloperTools;
  options.consoleToStdout = config::build_values::kTestBuild;
  auto web = WebContext::create(*shell->context_.assetTable, std::move(options));
  if (!web) return BuildError{BuildError::Kind::Other, web.error()};
  shell->web_ = std::move(web.value());
  shell->web_->set_automation_view_provider([raw = shell.get()]() -> WebKitWebView* {
    ShellWindow* main = raw->find_window("main");
    if (!main && !raw->windows_.empty()) main = raw->windows_.begin()->second.get();
    return main ? main->webview() : nullptr;
  });
  for (Plugin plugin : plugins_) {
    if (Status s = shell->register_plugin(plugin); !s) {
      return BuildError{BuildError::Kind::Other, s.error()};
    }
  }
  return shell;
}

Shell::Shell(config::AppContext context, ShellHooks hooks, std::vector<std::string> startupArguments)
    : context_(std::move(context)),
      hooks_(std::move(hooks)),
      startupArguments_(std::move(startupArguments)),
      router_(context_.commandAuthority),
      picked_(std::make_shared<config::PickedPaths>()) {
  add_event_service(router_, events_);
  add_window_service();
  router_.set_dispatcher([this](ipc::Invocation&& call, ipc::ResponderPtr reply) {
    return hooks_.dispatcher && hooks_.dispatcher(*this, std::move(call), std::move(reply));
  });
}

Shell::~Shell() = default;

Status Shell::register_plugin(Plugin plugin) {
  if (has_plugin(plugin)) return Error{"plugin " + std::string(plugin_name(plugin)) + " already registered"};
  if (plugin == Plugin::WindowState) {
    windowState_ = std::make_unique<WindowStateService>(
        WindowStateService::default_path(context_.configuration.identifier));
  }
  if (Status s = add_plugin_service(plugin); !s) return s;
  plugins_.push_back(plugin);
  return Status::ok();
}

Status Shell::add_plugin_service(Plugin plugin) {
  const auto grant = [this](std::string_view name) {
    return context_.commandAuthority.globalScope(name).value_or(config::ScopeGrant{});
  };
  switch (plugin) {
    case Plugin::FileSystem: {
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

void Shell::add_window_service() {
  // Every window command names its window by label.
  const auto with_window = [this](const char* command, auto body) {
    return [this, command, body](ipc::Invocation&& call, ipc::ResponderPtr reply) {
      const ipc::ArgReader args(call, command);
      auto label = args.text("label");
      if (!label) return reply->reject(label.error());
      ShellWindow* window = find_window(label.value());
      if (!window) return reply->reject("window not found: " + label.value());
      body(*window, args, *reply);
    };
  };
  router_.add_service("plugin:window|set_title",
                      with_window("set_title", [](ShellWindow& window, const ipc::ArgReader& args, ipc::Responder& reply) {
                        auto value = args.text("value");
                        if (!value) return reply.reject(value.error());
                        gtk_window_set_title(window.gtk_window(), value.value().c_str());
                        reply.resolve(nullptr);
                      }));
  router_.add_service("plugin:window|outer_position",
                      with_window("outer_position", [](ShellWindow& window, const ipc::ArgReader&, ipc::Responder& reply) {
                        auto position = window.outer_position();
                        if (!position) return reply.reject(position.error());
                        reply.resolve({{"x", position.value().x}, {"y", position.value().y}});
                      }));
  router_.add_service("plugin:window|destroy",
                      with_window("destroy", [this](ShellWindow& window, const ipc::ArgReader&, ipc::Responder& reply) {
                        const std::string label = window.label();
                        (void)destroy_window(label);
                        reply.resolve(nullptr);
                      }));
}

bool Shell::has_plugin(Plugin plugin) const {
  return std::find(plugins_.begin(), plugins_.end(), plugin) != plugins_.end();
}

const DeepLinkService* Shell::deep_link() const {
  return has_plugin(Plugin::DeepLink) ? &deepLink_ : nullptr;
}

ShellWindow* Shell::find_window(std::string_view label) const {
  const auto it = windows_.find(label);
  return it == windows_.end() || it->second->destroyed() ? nullptr : it->second.get();
}

ShellWindow* Shell::create_window(const config::WindowSpec& spec) {
  if (find_window(spec.label)) return nullptr;
  WindowCallbacks callbacks;
  callbacks.focused = [this](const std::string& label) { emit(RunEvent::Kind::WindowFocused, label); };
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
  callbacks.destroyed = [this](const std::string& label) {
    events_.drop_window(label);
    pageRestarts_.forget(label);
    on_window_destroyed(label);
  };
  callbacks.pageStopped = [this](const std::string& label) { on_page_stopped(label); };
  const std::string label = spec.label;
  callbacks.page.call = [this, label](ipc::PageCall&& call, std::uint64_t generation,
                                      config::ExecutionOrigin origin) {
    on_page_call(label, std::move(call), generation, std::move(origin));
  };
  // A reloaded or crashed page keeps none of its subscriptions, so that its
  // window closes again like any other.
  callbacks.page.pageGone = [this, label] { events_.drop_window(label); };

  const config::IconImage* icon =
      context_.defaultWindowIcon ? &*context_.defaultWindowIcon : nullptr;
  auto window = std::make_unique<ShellWindow>(*web_, spec, icon, std::move(callbacks));
  // Only windows made after the service started get their recorded state.
  if (windowState_) {
    const auto pixels = [](std::optional<double> v) { return static_cast<int>(std::lround(v.value_or(0))); };
    windowState_->apply(window->gtk_window(), spec.label, {pixels(spec.minWidth), pixels(spec.minHeight)});
  }
  ShellWindow* raw = window.get();
  windows_.erase(spec.label);
  windows_.emplace(spec.label, std::move(window));
  put_menu_bar(*raw);

  switch (spec.url.kind) {
    case config::WindowUrl::Kind::App: raw->load(app_url(spec.url.value)); break;
    case config::WindowUrl::Kind::External:
    case config::WindowUrl::Kind::Custom: raw->load(spec.url.value); break;
  }
  if (spec.visible) raw->show();
  return raw;
}

Status Shell::destroy_window(const std::string& label) {
  ShellWindow* window = find_window(label);
  if (!window) return Error{"window not found: " + label};
  if (windowState_) windowState_->capture(window->gtk_window(), label);
  window->destroy();
  return Status::ok();
}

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

std::vector<std::string> Shell::window_labels() const {
  std::vector<std::string> labels;
  for (const auto& [label, window] : windows_) {
    if (!window->destroyed()) labels.push_back(label);
  }
  return labels;
}

std::optional<std::uint64_t> Shell::listening_page(std::string_view label, std::string_view event) const {
  ShellWindow* window = find_window(label);
  if (!window) return std::nullopt;
  const PageRef page{std::string(label), window->channel().generation()};
  if (!events_.page_listens_to_own(page, event)) return std::nullopt;
  return page.generation;
}

bool Shell::page_responsive(std::string_view label) {
  ShellWindow* window = find_window(label);
  return window && window->responsiveness().check();
}

Status Shell::request_close(const std::string& label) {
  ShellWindow* window = find_window(label);
  if (!window) return Error{"window not found: " + label};
  window->request_close();
  return Status::ok();
}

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

void Shell::deliver(const std::vector<Listener>& listeners, const std::string& event,
                    const nlohmann::json& payload) const {
  for (const Listener& listener : listeners) {
    if (ShellWindow* window = find_window(listener.owner.windowLabel)) {
      window->channel().evaluate(listener.owner.generation,
                                 ipc::event_script(listener.handlerId, event, listener.eventId, payload));
    }
  }
}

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

void Shell::on_page_call(const std::string& label, ipc::PageCall&& call, std::uint64_t generation,
                         config::ExecutionOrigin origin) {
  ipc::Invocation invocation;
  invocation.windowLabel = label;
  invocation.webviewLabel = label;
  invocation.command = std::move(call.command);
  invocation.args = std::move(call.args);
  invocation.body = std::move(call.body);
  invocation.headers = std::move(call.headers);
  invocation.origin = std::move(origin);
  invocation.pageGeneration = generation;
  // Answers may come from any thread; the page hears them on the GUI thread,
  // and only while it is still the page that asked. What they hold on their
  // way counts against the page's answer budget.
  ShellWindow* caller = find_window(label);
  auto budget = caller ? caller->channel().answer_budget() : std::make_shared<ipc::AnswerBudget>();
  invocation.page = caller ? caller->channel().presence() : nullptr;
  invocation.answerBudget = budget;
  auto reply = std::make_shared<ipc::OnceResponder>([this, label, generation, budget, id = call.id](ipc::Answer answer) {
    auto [arguments, held] = ipc::budgeted_answer(*budget, answer);
    run_on_gui_thread([this, label, generation, budget, id, arguments = std::move(arguments), held = held] {
      if (ShellWindow* window = find_window(label)) {
        window->channel().answer(generation, id, arguments, held);
      } else {
        budget->give_back(held);
      }
    });
  });
  router_.route(std::move(invocation), std::move(reply));
}

Status Shell::set_menu(const MenuModel& menu) {
  menu_ = menu;
  for (const auto& [label, window] : windows_) {
    if (!window->destroyed()) put_menu_bar(*window);
  }
  return Status::ok();
}

void Shell::put_menu_bar(ShellWindow& window) {
  if (!menu_) return;
  auto accelerators = GObjectPtr<GtkAccelGroup>::adopt(gtk_accel_group_new());
  GtkWidget* bar = build_menu_bar(
      *menu_, accelerators.get(),
      [this](const std::string& id) {
        if (menuHandler_) menuHandler_(*this, id);
      },
      // Edit's items act on the page of the window whose menu was used.
      [this, label = window.label()](PredefinedItem kind) {
        if (ShellWindow* target = find_window(label)) {
          webkit_web_view_execute_editing_command(target->webview(), editing_command(kind));
        }
      });
  window.set_menu_bar(bar, accelerators.get());
}

void Shell::on_page_stopped(const std::string& label) {
  ShellWindow* window = find_window(label);
  if (!window) return;
  dismiss_dialogs_over(window->gtk_window());
  const bool reloads = pageRestarts_.reload(label, PageRestarts::Clock::now());
  std::optional<std::string> file;
  if (reloads) {
    if (hooks_.reopenPage) file = hooks_.reopenPage(*this, label);
    reload_when_ended(label, window->channel().generation());
  }
  MessageDialogRequest request;
  request.message = page_stopped_message(file, reloads);
  request.title = kPageStoppedTitle;
  request.kind = MessageKind::Error;
  request.buttons = {"OK"};
  dialogs_->show_message(window->gtk_window(), std::move(request), [this, label, reloads](std::optional<std::size_t>) {
    // A page that stopped twice in a row is not loaded a third time.
    if (!reloads) (void)destroy_window(label);
  });
}

void Shell::reload_when_ended(const std::string& label, std::uint64_t generation) {
  // The engine ends this whole program when a web process it starts dies
  // before its first words to the engine (within a fraction of a second of
  // its start). A process killed for want of memory is often followed by the
  // next one started while that memory is still held, so the new page starts
  // only once the ended process is gone and the back-off has passed.
  struct Wait {
    Shell* shell;
    std::string label;
    std::uint64_t generation;
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
  };
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 50,
      [](gpointer data) -> gboolean {
        auto* wait = static_cast<Wait*>(data);
        const auto waited = std::chrono::steady_clock::now() - wait->since;
        if (waited < kReloadBackOff || (page_process_ending() && waited < kReloadWaitLimit)) return G_SOURCE_CONTINUE;
        ShellWindow* window = wait->shell->find_window(wait->label);
        // A window closed meanwhile, or a page loaded there since, needs nothing.
        if (window && window->channel().generation() == wait->generation) window->load_page_again();
        return G_SOURCE_REMOVE;
      },
      new Wait{this, label, generation}, [](gpointer data) { delete static_cast<Wait*>(data); });
}

void Shell::on_window_destroyed(const std::string& label) {
  emit(RunEvent::Kind::WindowDestroyed, label);
  // Drop the owner once GTK is done with the signal that reported it.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* job = static_cast<std::pair<Shell*, std::string>*>(data);
        auto& windows = job->first->windows_;
        if (auto it = windows.find(job->second); it != windows.end() && it->second->destroyed()) {
          windows.erase(it);
        }
        return G_SOURCE_REMOVE;
      },
      new std::pair<Shell*, std::string>(this, label),
      [](gpointer data) { delete static_cast<std::pair<Shell*, std::string>*>(data); });

  const bool anyOpen = std::any_of(windows_.begin(), windows_.end(),
                                   [](const auto& entry) { return !entry.second->destroyed(); });
  if (!anyOpen) {
    emit(RunEvent::Kind::ExitRequested);
    gtk_main_quit();
  }
}

void Shell::emit(RunEvent::Kind kind, const std::string& label) {
  if (hooks_.runEvent) hooks_.runEvent(*this, RunEvent{kind, label});
}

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

void Shell::run(std::function<void(AppHandle&, const RunEvent&)> runEvent) {
  hooks_.runEvent = std::move(runEvent);
  g_log_set_writer_func(on_log_message, this, nullptr);
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer self) -> gboolean {
        static_cast<Shell*>(self)->on_loop_ready();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  gtk_main();
  finish();
}

void Shell::save_window_records() {
  if (!windowState_) return;
  for (const auto& [label, window] : windows_) {
    if (!window->destroyed()) windowState_->capture(window->gtk_window(), label);
  }
  if (Status s = windowState_->save(); !s) g_warning("window state not saved: %s", s.error().c_str());
}

GLogWriterOutput Shell::on_log_message(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer self) {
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

void Shell::finish() {
  emit(RunEvent::Kind::Exit);
  save_window_records();
  // No page outlives the program to run its own exit.
  end_page_processes(std::chrono::seconds(2));
  std::fflush(stdout);
  std::fflush(stderr);
  // Worker threads may still be blocked in their own work; end the process
  // without unwinding statics beneath them.
  _exit(0);
}

}  // namespace kiv::platform
