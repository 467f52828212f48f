#pragma once

#include <functional>
#include <future>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/gobject_ptr.hpp"

namespace kiv::platform {

// Runs `task` on the GUI thread's main loop: at once when called there,
// otherwise as soon as the loop gets to it.
void run_on_gui_thread(std::function<void()> task);

// Tasks that one owner leaves for a later turn of the GUI thread's main loop
// (never run at once, even there): each runs when the loop has nothing more
// urgent than its GLib priority to do. Those that have not run when the owner
// goes never run. GUI thread.
class LoopTasks {
 public:
  LoopTasks() = default;
  LoopTasks(const LoopTasks&) = delete;
  LoopTasks& operator=(const LoopTasks&) = delete;

  void queue(std::function<void()> task, int priority);

 private:
  std::vector<AttachedSourcePtr> sources_;
};

// Records the calling thread as the GUI thread (the shell does, at start).
void mark_gui_thread();
bool is_gui_thread();

// For what only the GUI thread may touch (the windows): in debug and test
// builds a call from any other thread ends the process with a report naming
// `what`; other builds check nothing.
void assert_gui_thread(std::string_view what);

// Runs `f` on the GUI thread and answers its result. From a worker the call
// waits until the GUI thread has run it; on the GUI thread it runs at once.
// The GUI thread itself never waits on a worker, so this cannot deadlock.
template <class F>
std::invoke_result_t<F> call_on_gui(F&& f) {
  using T = std::invoke_result_t<F>;
  if (is_gui_thread()) return f();
  std::promise<T> done;
  std::future<T> result = done.get_future();
  run_on_gui_thread([&f, &done] {
    if constexpr (std::is_void_v<T>) {
      f();
      done.set_value();
    } else {
      done.set_value(f());
    }
  });
  return result.get();
}

}  // namespace kiv::platform
