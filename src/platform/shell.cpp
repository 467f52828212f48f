#include "platform/shell.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "config/build_values.hpp"
#include "platform/asset_scheme.hpp"
#include "platform/fatal.hpp"
#include "platform/gobject_ptr.hpp"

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

std::variant<std::unique_ptr<Shell>, BuildError> ShellBuilder::build(config::AppContext context,
                                                                     int* argc, char*** argv) {
  GErrorOut error;
  if (!gtk_init_with_args(argc, argv, nullptr, nullptr, nullptr, error.out())) {
    return BuildError{BuildError::Kind::Gtk,
                      error ? error.message() : std::string("cannot open display")};
  }
  // What is left after GTK took its own options; a relaunch repeats them.
  std::vector<std::string> arguments(*argv, *argv + *argc);

  std::unique_ptr<Shell> shell(new Shell(std::move(context), std::move(hooks_), std::move(arguments)));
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

Shell::Shell(config::AppContext context, ShellHooks hooks, std::vector<std::string> arguments)
    : context_(std::move(context)), hooks_(std::move(hooks)), arguments_(std::move(arguments)) {}

Shell::~Shell() = default;

Status Shell::register_plugin(Plugin plugin) {
  if (has_plugin(plugin)) return Error{"plugin " + std::string(plugin_name(plugin)) + " already registered"};
  if (plugin == Plugin::WindowState) {
    windowState_ = std::make_unique<WindowStateService>(
        WindowStateService::default_path(context_.configuration.identifier));
  }
  plugins_.push_back(plugin);
  return Status::ok();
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
    return true;
  };
  callbacks.geometryChanged = [this](const std::string& label) {
    if (ShellWindow* w = find_window(label); w && windowState_) {
      windowState_->capture(w->gtk_window(), label);
    }
  };
  callbacks.destroyed = [this](const std::string& label) { on_window_destroyed(label); };

  const config::IconImage* icon =
      context_.defaultWindowIcon ? &*context_.defaultWindowIcon : nullptr;
  auto window = std::make_unique<ShellWindow>(*web_, spec, icon, std::move(callbacks));
  // Only windows made after the service started get their recorded state.
  if (windowState_) windowState_->apply(window->gtk_window(), spec.label);
  ShellWindow* raw = window.get();
  windows_.erase(spec.label);
  windows_.emplace(spec.label, std::move(window));

  switch (spec.url.kind) {
    case config::WindowUrl::Kind::App: raw->load(app_url(spec.url.value)); break;
    case config::WindowUrl::Kind::External:
    case config::WindowUrl::Kind::Custom: raw->load(spec.url.value); break;
  }
  if (spec.visible) raw->show();
  return raw;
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

void Shell::finish() {
  emit(RunEvent::Kind::Exit);
  for (const auto& [label, window] : windows_) {
    if (windowState_ && !window->destroyed()) windowState_->capture(window->gtk_window(), label);
  }
  if (windowState_) {
    if (Status s = windowState_->save(); !s) g_warning("window state not saved: %s", s.error().c_str());
  }
  std::fflush(stdout);
  std::fflush(stderr);
  // Worker threads may still be blocked in their own work; end the process
  // without unwinding statics beneath them.
  _exit(0);
}

}  // namespace kiv::platform
