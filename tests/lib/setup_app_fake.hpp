#pragma once
// The whole application handle as the set-up hook and the menu see it,
// without a display: records the services registered (one can be made to
// fail), the menu installed and its handler, the tasks spawned (kept, not
// run), and for the menu's routing which windows are open, the closes asked
// for and the events sent. It builds no window.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform_core/app_handle.hpp"

namespace kiv::lib::testing {

class ListDeepLink final : public platform::DeepLinkService {
 public:
  std::optional<std::vector<std::string>> urls;
  Result<std::optional<std::vector<std::string>>> current() const override { return urls; }
};

class SetupApp final : public platform::AppHandle {
 public:
  struct Sent {
    std::string label, event;
    nlohmann::json payload;
    bool operator==(const Sent&) const = default;
  };

  const config::AppContext& context() const override { std::abort(); }
  platform::StateRegistry& state() override { return states; }

  Status register_plugin(platform::Plugin plugin) override {
    if (plugin == failing) return Error{"cannot register " + std::string(platform::plugin_name(plugin))};
    registered.push_back(plugin);
    return Status::ok();
  }
  const platform::DeepLinkService* deep_link() const override { return &deepLink; }

  Result<std::string> build_window(const config::WindowSpec&) override { return Error{"no windows can be opened"}; }
  Status move_window(const std::string& label, int, int) override { return Error{"window not found: " + label}; }

  bool has_window(std::string_view label) const override { return open.contains(std::string(label)); }
  std::vector<std::string> window_labels() const override { return {open.begin(), open.end()}; }
  std::optional<std::uint64_t> listening_page(std::string_view, std::string_view) const override {
    return std::nullopt;
  }
  bool page_responsive(std::string_view label) override { return has_window(label); }
  Status request_close(const std::string& label) override {
    closes.push_back(label);
    return Status::ok();
  }

  void emit_to(const std::string& label, const std::string& event, nlohmann::json payload) override {
    sent.push_back({label, event, std::move(payload)});
  }
  void emit_all(const std::string& event, nlohmann::json) override {
    ADD_FAILURE() << "event " << event << " sent to every window";
  }

  // The set-up hook's background work is not what these tests look at.
  void spawn(std::function<void()> task) override { spawned.push_back(std::move(task)); }
  void spawn_for(const std::string&, std::function<void()> task) override { spawned.push_back(std::move(task)); }

  std::vector<std::string> startup_args() const override { return {"kiv-strovo"}; }

  Status set_menu(const platform::MenuModel& menu) override {
    if (failMenu) return Error{"cannot install the menu"};
    installed = menu;
    return Status::ok();
  }
  void on_menu_event(platform::MenuEventHandler handler) override { menuHandler = std::move(handler); }

  platform::StateRegistry states;
  std::vector<platform::Plugin> registered;
  std::optional<platform::Plugin> failing;
  ListDeepLink deepLink;
  std::vector<std::function<void()>> spawned;
  std::set<std::string> open;
  std::vector<std::string> closes;
  std::vector<Sent> sent;
  std::optional<platform::MenuModel> installed;
  platform::MenuEventHandler menuHandler;
  bool failMenu = false;
};

}  // namespace kiv::lib::testing
