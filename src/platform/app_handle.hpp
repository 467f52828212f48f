#pragma once
// What the program's own code sees of the shell. The shell implements it on
// GTK; tests implement it without a display.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "platform/menu/menu_model.hpp"
#include "platform/state_registry.hpp"

namespace kiv::config {
struct AppContext;
struct WindowSpec;
}  // namespace kiv::config

namespace kiv::platform {

enum class Plugin { DeepLink, FileSystem, Dialog, Opener, WindowState, Updater, Process };

std::string_view plugin_name(Plugin plugin);

class DeepLinkService {
 public:
  virtual ~DeepLinkService() = default;
  // The URLs this launch was given; absent when the service reports no list.
  virtual Result<std::optional<std::vector<std::string>>> current() const = 0;
};

class AppHandle;
using MenuEventHandler = std::function<void(AppHandle&, const std::string& id)>;

// The defaults of the window, event and menu operations describe a handle
// without a display: it opens no window, sends events nowhere and has no
// menu bar to show.
class AppHandle {
 public:
  virtual ~AppHandle() = default;

  virtual const config::AppContext& context() const = 0;
  virtual StateRegistry& state() = 0;
  // Registers a service while the program runs (the set-up hook's services).
  virtual Status register_plugin(Plugin plugin) = 0;
  // Null until the deep-link service is registered.
  virtual const DeepLinkService* deep_link() const = 0;

  // Builds and shows a window; answers its label. Any thread: a worker's
  // call is carried out on the GUI thread while the worker waits.
  virtual Result<std::string> build_window(const config::WindowSpec& spec) {
    (void)spec;
    return Error{"no windows can be opened"};
  }
  // Moves a window's outer top-left corner to (x, y) in physical pixels. Any
  // thread, as build_window.
  virtual Status move_window(const std::string& label, int x, int y) {
    (void)label, (void)x, (void)y;
    return Error{"no such window"};
  }
  // GUI thread: whether a window with this label is open.
  virtual bool has_window(std::string_view label) const {
    (void)label;
    return false;
  }
  // GUI thread: the labels of the open windows, in label order.
  virtual std::vector<std::string> window_labels() const { return {}; }
  // GUI thread: the load generation of the page that the window shows now,
  // when that page listens for `event` addressed to its own window; none
  // when it does not (or there is no such window).
  virtual std::optional<std::uint64_t> listening_page(std::string_view label, std::string_view event) const {
    (void)label, (void)event;
    return std::nullopt;
  }
  // GUI thread: whether the window's page still responds (see
  // shell_responsiveness.hpp); asking also asks the page for a sign of life.
  virtual bool page_responsive(std::string_view label) {
    (void)label;
    return true;
  }
  // GUI thread: raises the window's close request, as its close button does.
  virtual Status request_close(const std::string& label) {
    (void)label;
    return Error{"no such window"};
  }

  // Events to the pages. Any thread; from a worker they are handed to the
  // GUI thread. Only pages that subscribed already receive them.
  virtual void emit_to(const std::string& label, const std::string& event, nlohmann::json payload) {
    (void)label, (void)event, (void)payload;
  }
  virtual void emit_all(const std::string& event, nlohmann::json payload) {
    (void)event, (void)payload;
  }

  // Runs `task` on the program's worker pool. Any thread.
  virtual void spawn(std::function<void()> task) { std::thread(std::move(task)).detach(); }
  // Runs `task` for the window `label` on the worker pool, whose windows'
  // tasks take turns, so that one window's backlog holds up no other. Any
  // thread.
  virtual void spawn_for(const std::string& label, std::function<void()> task) {
    (void)label;
    spawn(std::move(task));
  }

  // The arguments the process was started with, its invocation name first.
  virtual std::vector<std::string> startup_args() const { return {}; }

  // GUI thread: shows `menu` on every window, present and future, replacing
  // any earlier menu.
  virtual Status set_menu(const MenuModel& menu) {
    (void)menu;
    return Status::ok();
  }
  // GUI thread: the handler of the menu's command items.
  virtual void on_menu_event(MenuEventHandler handler) { (void)handler; }
};

}  // namespace kiv::platform
