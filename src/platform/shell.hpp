#pragma once
// The webview application shell on GTK: builds the run time, owns the
// windows and the process-wide state, routes the pages' calls, delivers
// events to them, runs the event loop and reports its events to the program.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "config/app_context.hpp"
#include "platform/page_stop_policy.hpp"
#include "platform/services/dialog_provider.hpp"
#include "platform/shell_window.hpp"
#include "platform/shell_windows.hpp"
#include "platform/web_context.hpp"
#include "platform/window_state.hpp"
#include "platform_core/app_handle.hpp"
#include "platform_core/deep_link.hpp"
#include "platform_core/events/event_registry.hpp"
#include "platform_core/ipc/router.hpp"
#include "platform_core/main_thread.hpp"
#include "platform_core/run_event.hpp"
#include "platform_core/services/opener_service.hpp"
#include "platform_core/state_registry.hpp"
#include "platform_core/worker_pool.hpp"

namespace kiv::config {
class PickedPaths;
}

namespace kiv::platform {

// The program's handler of the calls that are not a platform service's own.
using CommandDispatcher = std::function<bool(AppHandle&, ipc::Invocation&&, ipc::ResponderPtr)>;

// Before a window's page is loaded again after its web process ended: queues
// what the new page is to open, and answers the path of that file, if any.
using PageReopener = std::function<std::optional<std::string>(AppHandle&, const std::string& label)>;

struct ShellHooks {
  std::function<Status(AppHandle&)> setup;
  std::function<void(AppHandle&, const RunEvent&)> runEvent;
  CommandDispatcher dispatcher;
  PageReopener reopenPage;
};

struct BuildError {
  enum class Kind { Gtk, Other };
  Kind kind;
  std::string message;
};

class Shell;

// Collects the services and hooks before the shell exists.
class ShellBuilder {
 public:
  ShellBuilder& plugin(Plugin plugin) {
    plugins_.push_back(plugin);
    return *this;
  }
  ShellBuilder& setup(std::function<Status(AppHandle&)> hook) {
    hooks_.setup = std::move(hook);
    return *this;
  }
  ShellBuilder& dispatcher(CommandDispatcher dispatcher) {
    hooks_.dispatcher = std::move(dispatcher);
    return *this;
  }
  ShellBuilder& reopen_page(PageReopener reopener) {
    hooks_.reopenPage = std::move(reopener);
    return *this;
  }
  // In place of the GTK dialogs (and, in test builds, of the scripted ones).
  ShellBuilder& dialogs(std::shared_ptr<DialogProvider> provider) {
    dialogs_ = std::move(provider);
    return *this;
  }
  // In place of the desktop's handler for opened addresses.
  ShellBuilder& url_launcher(std::shared_ptr<UrlLauncher> launcher) {
    launcher_ = std::move(launcher);
    return *this;
  }

  // Initialises GTK with the process arguments and the webview run time.
  std::variant<std::unique_ptr<Shell>, BuildError> build(config::AppContext context, int* argc,
                                                         char*** argv);

 private:
  std::vector<Plugin> plugins_;
  ShellHooks hooks_;
  std::shared_ptr<DialogProvider> dialogs_;
  std::shared_ptr<UrlLauncher> launcher_;
};

class Shell final : public AppHandle {
 public:
  ~Shell() override;

  // Runs the event loop. The first thing it does is create the configured
  // windows and run the set-up hook; when the loop ends the process ends.
  [[noreturn]] void run(std::function<void(AppHandle&, const RunEvent&)> runEvent);

  // GUI thread only.
  ShellWindow* create_window(const config::WindowSpec& spec);
  ShellWindow* find_window(std::string_view label) const;
  // Closes a window at once, without a close request.
  Status destroy_window(const std::string& label);

  // AppCore
  const config::AppContext& context() const override { return context_; }
  StateRegistry& state() override { return states_; }
  // PluginHost
  Status register_plugin(Plugin plugin) override;
  const DeepLinkService* deep_link() const override;
  // WindowBuilder
  Result<std::string> build_window(const config::WindowSpec& spec) override;
  Status move_window(const std::string& label, int x, int y) override;
  // OpenWindows
  bool has_window(std::string_view label) const override;
  std::vector<std::string> window_labels() const override;
  std::optional<std::uint64_t> listening_page(std::string_view label, std::string_view event) const override;
  bool page_responsive(std::string_view label) override;
  Status request_close(const std::string& label) override;
  // PageEvents
  void emit_to(const std::string& label, const std::string& event, nlohmann::json payload) override;
  void emit_all(const std::string& event, nlohmann::json payload) override;
  // Workers
  void spawn(std::function<void()> task) override { workers_.spawn(std::move(task)); }
  void spawn_for(const std::string& label, std::function<void()> task) override {
    workers_.spawn(label, std::move(task));
  }
  // ProgramLaunch
  std::vector<std::string> startup_args() const override { return startupArguments_; }
  // MenuHost
  Status set_menu(const MenuModel& menu) override;
  void on_menu_event(MenuEventHandler handler) override { menuHandler_ = std::move(handler); }

  bool has_plugin(Plugin plugin) const;
  const EventRegistry& events() const { return events_; }

 private:
  friend class ShellBuilder;
  Shell(config::AppContext context, ShellHooks hooks, std::vector<std::string> startupArguments,
        std::shared_ptr<DialogProvider> dialogs, std::shared_ptr<UrlLauncher> launcher);

  void on_loop_ready();
  void on_window_destroyed(const std::string& label);
  void emit(RunEvent::Kind kind, const std::string& label = {});
  [[noreturn]] void finish();
  // Captures every open window's geometry and writes the records.
  void save_window_records();
  static GLogWriterOutput on_log_message(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer self);

  void on_page_call(const std::string& label, ipc::PageCall&& call, ipc::CallSource&& source);
  // Whether the window's close waits for its page (which listens for it).
  bool leave_close_to_page(const std::string& label);
  void deliver(const std::vector<Listener>& listeners, const std::string& event,
               const nlohmann::json& payload) const;
  Status add_plugin_service(Plugin plugin);
  void put_menu_bar(ShellWindow& window);

  config::AppContext context_;
  ShellHooks hooks_;
  std::vector<std::string> startupArguments_;
  std::unique_ptr<WebContext> web_;
  StateRegistry states_;
  std::vector<Plugin> plugins_;
  UnconfiguredDeepLink deepLink_;
  std::unique_ptr<WindowStateService> windowState_;
  ShellWindows windows_;

  ipc::CommandRouter router_;
  EventRegistry events_;
  WorkerPool workers_;
  std::shared_ptr<config::PickedPaths> picked_;
  std::shared_ptr<DialogProvider> dialogs_;
  std::shared_ptr<UrlLauncher> launcher_;
  PageStopPolicy pageStops_;
  std::optional<MenuModel> menu_;
  MenuEventHandler menuHandler_;
  // Last, so that none of its tasks outlives what it uses.
  LoopTasks later_;
};

}  // namespace kiv::platform
