#pragma once
// An application handle without a display: records the windows it is asked
// to build and move, runs spawned tasks at once (counting them, and noting
// the window of each that was for one), and answers the process
// arguments it was given. It has no open window, no page to send events to
// and no menu bar.

#include <mutex>
#include <string>
#include <vector>

#include "config/builtin_config.hpp"
#include "platform_core/app_handle.hpp"
#include "platform_core/ipc/responder.hpp"

namespace kiv::testing {

class FakeApp final : public platform::AppHandle {
 public:
  struct Move {
    std::string label;
    int x, y;
    bool operator==(const Move&) const = default;
  };

  const config::AppContext& context() const override { std::abort(); }
  platform::StateRegistry& state() override { return states; }
  Status register_plugin(platform::Plugin) override { return Status::ok(); }
  const platform::DeepLinkService* deep_link() const override { return nullptr; }

  Result<std::string> build_window(const config::WindowSpec& spec) override {
    std::lock_guard lock(mutex);
    built.push_back(spec);
    if (failBuilds) return Error{"no display for " + spec.label};
    return spec.label;
  }
  Status move_window(const std::string& label, int x, int y) override {
    std::lock_guard lock(mutex);
    moves.push_back({label, x, y});
    return Status::ok();
  }
  bool has_window(std::string_view) const override { return false; }
  std::vector<std::string> window_labels() const override { return {}; }
  std::optional<std::uint64_t> listening_page(std::string_view, std::string_view) const override {
    return std::nullopt;
  }
  bool page_responsive(std::string_view) override { return false; }
  Status request_close(const std::string& label) override { return Error{"window not found: " + label}; }
  void emit_to(const std::string&, const std::string&, nlohmann::json) override {}
  void emit_all(const std::string&, nlohmann::json) override {}
  void spawn(std::function<void()> task) override {
    ++spawned;
    task();
  }
  void spawn_for(const std::string& label, std::function<void()> task) override {
    windowTasks.push_back(label);
    spawn(std::move(task));
  }
  std::vector<std::string> startup_args() const override { return {"prog", "a", "b"}; }
  Status set_menu(const platform::MenuModel&) override { return Error{"no menu bar without a display"}; }
  void on_menu_event(platform::MenuEventHandler) override {}

  platform::StateRegistry states;
  std::mutex mutex;
  std::vector<config::WindowSpec> built;
  std::vector<Move> moves;
  bool failBuilds = false;
  int spawned = 0;                       // tasks on any worker, the windows' included
  std::vector<std::string> windowTasks;  // the window of each task on a window's worker
};

// A responder that keeps every answer it was given (at most one, by design).
struct AnswerLog {
  std::vector<platform::ipc::Answer> answers;
  platform::ipc::ResponderPtr responder() {
    return std::make_shared<platform::ipc::OnceResponder>(
        [this](platform::ipc::Answer a) { answers.push_back(std::move(a)); });
  }
};

}  // namespace kiv::testing
