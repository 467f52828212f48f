#pragma once
// The webview application shell on GTK: builds the run time, owns the
// windows and the process-wide state, runs the event loop and reports its
// events to the program.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/app_context.hpp"
#include "platform/app_handle.hpp"
#include "platform/deep_link.hpp"
#include "platform/result.hpp"
#include "platform/run_event.hpp"
#include "platform/shell_window.hpp"
#include "platform/state_registry.hpp"
#include "platform/web_context.hpp"
#include "platform/window_state.hpp"

namespace kiv::platform {

struct ShellHooks {
  std::function<Status(AppHandle&)> setup;
  std::function<void(AppHandle&, const RunEvent&)> runEvent;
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

  // Initialises GTK with the process arguments and the webview run time.
  std::variant<std::unique_ptr<Shell>, BuildError> build(config::AppContext context, int* argc,
                                                         char*** argv);

 private:
  std::vector<Plugin> plugins_;
  ShellHooks hooks_;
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

  // AppHandle
  const config::AppContext& context() const override { return context_; }
  StateRegistry& state() override { return states_; }
  Status register_plugin(Plugin plugin) override;
  const DeepLinkService* deep_link() const override;

  bool has_plugin(Plugin plugin) const;
  const std::vector<std::string>& process_arguments() const { return arguments_; }

 private:
  friend class ShellBuilder;
  Shell(config::AppContext context, ShellHooks hooks, std::vector<std::string> arguments);

  void on_loop_ready();
  void on_window_destroyed(const std::string& label);
  void emit(RunEvent::Kind kind, const std::string& label = {});
  [[noreturn]] void finish();

  config::AppContext context_;
  ShellHooks hooks_;
  std::vector<std::string> arguments_;
  std::unique_ptr<WebContext> web_;
  StateRegistry states_;
  std::vector<Plugin> plugins_;
  UnconfiguredDeepLink deepLink_;
  std::unique_ptr<WindowStateService> windowState_;
  std::map<std::string, std::unique_ptr<ShellWindow>, std::less<>> windows_;
};

}  // namespace kiv::platform
